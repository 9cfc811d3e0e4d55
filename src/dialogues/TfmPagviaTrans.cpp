// The session's values, list rules, hooks, announced queries, posting and the
// pieces every step machine shares. The machines themselves are in the
// Maquinas*.cpp files, one per family of operations.
#include "TfmPagviaTrans.h"

#include <QCoreApplication>

#include "dialogues/TMensagemJanela.h"

// The window given here is kept as the receiver of every message the session posts. With a null
// window, EnviaMsgEstado still counts each message but posts nothing.
TfmPagviaTrans::TfmPagviaTrans(const QString &pasta, QObject *janela, QObject *parent)
    : TfmPagviaBaseTrans(pasta, parent), g_hande(janela) {}

// ------------------------------------------------------------------- setters

void TfmPagviaTrans::SetCpf(const QString &p_cpf) {
  g_cpf = p_cpf;
  // a CPF typed anew forgets the product token chosen before it
  g_token.clear();
}

void TfmPagviaTrans::SetViaCupom(const QString &p_via1, const QString &p_via2) {
  g_strcupom_via1 = p_via1;
  g_strcupom_via2 = p_via2;
}

// The entry is picked with the one-entry rule. With three CPF entries, "2" gives index 1, so the
// card and token of entry 1 are taken. A number that names no entry, such as "4", leaves both the
// card and the token as they were.
void TfmPagviaTrans::SetCartaoCpf(const QString &p_opmenu) {
  const int i = IndiceMenu(p_opmenu, g_lista_dadoscpf.size());
  if (i < 0)
    return;
  g_cartao = g_lista_dadoscpf[i].cartao;
  SetTokenCpf(p_opmenu);
}

void TfmPagviaTrans::SetTokenCpf(const QString &p_opmenu) {
  const int i = IndiceMenu(p_opmenu, g_lista_dadoscpf.size());
  if (i >= 0)
    g_token = g_lista_dadoscpf[i].token;
}

// ---------------------------------------------------------------- list rules

int TfmPagviaTrans::IndiceMenu(const QString &menu, int n) {
  // An empty list has no entry to name, whatever the menu number is.
  if (n <= 0)
    return -1;
  // A single entry is always chosen: "7" with n = 1 still gives 0.
  if (n == 1)
    return 0;
  bool ok = false;
  int m = menu.trimmed().toInt(&ok);
  // Text that is empty or not a number counts as 1, so "abc" with n = 3 picks index 0.
  if (!ok || menu.trimmed().isEmpty())
    m = 1;
  // Only 1..n map to an index. With n = 3, "4" or "0" gives -1, which the validity checks treat as
  // a refusal.
  return m >= 1 && m <= n ? m - 1 : -1;
}

namespace {

// The menu number as an index without the bound (what the lists are read with
// is checked by the readers below).
int IndiceSemLimite(const QString &menu, int n) {
  // Unlike IndiceMenu, there is no empty-list case and no upper bound. "0" gives -1 and "9" gives
  // 8, and non-numbers give 0. Every reader below passes the result through Dentro before
  // indexing.
  if (n == 1)
    return 0;
  bool ok = false;
  const int m = menu.trimmed().toInt(&ok);
  return (ok ? m : 1) - 1;
}

// True only for 0 <= i < size, so a negative index or one past the end reads as absent.
template <typename L> bool Dentro(const L &lista, int i) {
  return i >= 0 && i < lista.size();
}

} // namespace

int TfmPagviaTrans::GetIdxProdutoSelMenu() const {
  return IndiceSemLimite(g_opmenu, g_lista_dadoscartao.size());
}

int TfmPagviaTrans::GetIdxProdutoCpfSelMenu() const {
  return IndiceSemLimite(g_opmenu, g_lista_dadoscpf.size());
}

QString TfmPagviaTrans::GetDescProdutoCartao(int p_idx) const {
  return Dentro(g_lista_dadoscartao, p_idx) ? g_lista_dadoscartao[p_idx].nome_produto : QString();
}

QString TfmPagviaTrans::GetDescProdutoCpf(int p_idx) const {
  return Dentro(g_lista_dadoscpf, p_idx) ? g_lista_dadoscpf[p_idx].nome_produto : QString();
}

QString TfmPagviaTrans::GetCartaoProdutoCpf(int p_idx) const {
  return Dentro(g_lista_dadoscpf, p_idx) ? g_lista_dadoscpf[p_idx].cartao : QString();
}

QString TfmPagviaTrans::GetTokenProdutoCpf(int p_idx) const {
  return Dentro(g_lista_dadoscpf, p_idx) ? g_lista_dadoscpf[p_idx].token : QString();
}

QString TfmPagviaTrans::GetCartaoMascProdutoCpf(int p_idx) const {
  return FormatCartaoMascara(GetCartaoProdutoCpf(p_idx));
}

// The index is reckoned against the card list's size. The same index is then tried on the CPF list
// when the card list yields "" there, which covers a CPF operation whose card list is empty.
QString TfmPagviaTrans::GetDescProdutoSelMenu() const {
  const int i = GetIdxProdutoSelMenu();
  QString d = GetDescProdutoCartao(i);
  if (d.isEmpty())
    d = GetDescProdutoCpf(i);
  return d;
}

// Any card list at all decides alone, even yielding "" for an index outside it. Only an empty card
// list falls back to the CPF product.
QString TfmPagviaTrans::GetTipoOperProdutoSelMenu() const {
  if (!g_lista_dadoscartao.isEmpty()) {
    const int i = GetIdxProdutoSelMenu();
    return Dentro(g_lista_dadoscartao, i) ? g_lista_dadoscartao[i].tipo_oper : QString();
  }
  return GetTipoOperProdutoCpfSelMenu();
}

QString TfmPagviaTrans::GetTipoOperProdutoCpfSelMenu() const {
  const int i = GetIdxProdutoCpfSelMenu();
  return Dentro(g_lista_dadoscpf, i) ? g_lista_dadoscpf[i].tipo_oper : QString();
}

// Only the codes "C" and "D" get a label. Any other code is returned as it is, and an unchosen
// product stays "".
QString TfmPagviaTrans::GetDescTpOperProdutoSelMenu() const {
  QString t = GetTipoOperProdutoSelMenu();
  if (t.isEmpty())
    t = GetTipoOperProdutoCpfSelMenu();
  if (t == QLatin1String("C"))
    return QStringLiteral("CRÉDITO");
  if (t == QLatin1String("D"))
    return QStringLiteral("DÉBITO");
  return t;
}

// A product asks for the PIN only when its flag is exactly "1". An index outside the list answers
// false, like the CVC checks below.
bool TfmPagviaTrans::VerSenhaProdutoSelMenu() const {
  const int i = GetIdxProdutoSelMenu();
  return Dentro(g_lista_dadoscartao, i) && g_lista_dadoscartao[i].ver_senha == QLatin1String("1");
}

bool TfmPagviaTrans::VerSenhaProdutoCpfSelMenu() const {
  const int i = GetIdxProdutoCpfSelMenu();
  return Dentro(g_lista_dadoscpf, i) && g_lista_dadoscpf[i].ver_senha == QLatin1String("1");
}

bool TfmPagviaTrans::VerCvcProdutoSelMenu() const {
  const int i = GetIdxProdutoSelMenu();
  return Dentro(g_lista_dadoscartao, i) && g_lista_dadoscartao[i].ver_cvc == QLatin1String("1");
}

bool TfmPagviaTrans::VerCvcProdutoCpfSelMenu() const {
  const int i = GetIdxProdutoCpfSelMenu();
  return Dentro(g_lista_dadoscpf, i) && g_lista_dadoscpf[i].ver_cvc == QLatin1String("1");
}

// Only with two products or more is a network code sent. With one product or none the code stays
// "", so the request layer gets no product code.
QString TfmPagviaTrans::GetCodProdSelMenu() const {
  const int i = GetIdxProdutoSelMenu();
  if (g_lista_dadoscartao.size() <= 1 || !Dentro(g_lista_dadoscartao, i))
    return {};
  return g_lista_dadoscartao[i].cod_rede;
}

QString TfmPagviaTrans::GetCodProdCpfSelMenu() const {
  const int i = GetIdxProdutoCpfSelMenu();
  if (g_lista_dadoscpf.size() <= 1 || !Dentro(g_lista_dadoscpf, i))
    return {};
  return g_lista_dadoscpf[i].cod_rede;
}

QString TfmPagviaTrans::GetCartaoCpfSelMenu() const {
  return GetCartaoProdutoCpf(GetIdxProdutoCpfSelMenu());
}

QString TfmPagviaTrans::GetDescPlanoCompra(int p_idx) const {
  return Dentro(g_lista_planocompra, p_idx) ? g_lista_planocompra[p_idx].descricao : QString();
}

QString TfmPagviaTrans::GetIdPlanoCompra(int p_idx) const {
  return Dentro(g_lista_planocompra, p_idx) ? g_lista_planocompra[p_idx].id_plano_compra
                                            : QString();
}

bool TfmPagviaTrans::VerCartaoFrota() const {
  // the first product decides, whatever product is chosen
  return !g_lista_dadoscartao.isEmpty() && g_lista_dadoscartao[0].frota_cartao == 1 &&
         !g_lista_dadoscartao[0].ListaGrpProdutoFrota.isEmpty();
}

bool TfmPagviaTrans::ProdutoEscolhidoValido() const {
  return IndiceMenu(g_opmenu, g_lista_dadoscartao.size()) >= 0;
}

bool TfmPagviaTrans::ProdutoCpfEscolhidoValido() const {
  return IndiceMenu(g_opmenu, g_lista_dadoscpf.size()) >= 0;
}

bool TfmPagviaTrans::PlanoEscolhidoValido() const {
  // plans are never under the one-entry rule: the menu number itself counts
  bool ok = false;
  int m = g_menuplanocompra.trimmed().toInt(&ok);
  // Plans do not follow the one-entry rule: "0" or "3" against 2 plans is refused, and an empty
  // plan list refuses any number. Non-numeric text still counts as 1.
  if (!ok)
    m = 1;
  return m >= 1 && m <= g_lista_planocompra.size();
}

bool TfmPagviaTrans::TipoVendaValido() const {
  return g_menucompra == QLatin1String("1") || g_menucompra == QLatin1String("2") ||
         g_menucompra == QLatin1String("3");
}

bool TfmPagviaTrans::VerVersaoParaCritptoCartao() const {
  // "version date": from version 5.1.6.0 of 07/03/2021 on, the host expects
  // the card number enciphered. Both keys compare as byte strings.
  const QString &v = g_versao_host;
  // Shorter than 10 characters cannot hold a date, so the card goes out as typed.
  if (v.size() < 10)
    return false;
  // With no space the version key is empty and compares below "5160", so the answer is false. The
  // date is then read from the start of the text.
  const int p = v.indexOf(QLatin1Char(' ')); // -1: no space
  const QString versao = (p < 0 ? QString() : v.left(p)).trimmed().remove(QLatin1Char('.'));
  const QString data = v.mid(p + 1, 10).trimmed();
  // The day/month/year text is reordered into year-month-day, so byte order matches date order.
  // For example "15/08/2021" becomes "20210815".
  const QString chaveData = data.mid(6, 4) + data.mid(3, 2) + data.mid(0, 2);
  return versao.toLatin1() >= QByteArrayLiteral("5160") &&
         chaveData.toLatin1() >= QByteArrayLiteral("20210307");
}

// --------------------------------------------------------------------- hooks

void TfmPagviaTrans::MontaDadosTransacaoCartao() {
  // The card product's code comes first. The CPF product's code is used only when the card list
  // gave none and a CPF was typed.
  g_codprod = GetCodProdSelMenu();
  if (g_codprod.isEmpty() && !g_cpf.isEmpty())
    g_codprod = GetCodProdCpfSelMenu();
}

QString TfmPagviaTrans::GetCartaoToken(const QString &p_cartao) {
  // In a CPF operation the chosen product's token is sent in place of the card number, but only
  // once SetTokenCpf or SetCartaoCpf has stored one.
  if (!g_cpf.isEmpty() && !g_token.isEmpty())
    return g_token;
  // Otherwise the card goes out hex-enciphered when the host's version asks for it, and as typed
  // when it does not.
  return VerVersaoParaCritptoCartao() ? GetCartaoCriptoTransHex(p_cartao) : p_cartao;
}

QString TfmPagviaTrans::GetIdPlanoCompraSelMenu() {
  if (g_lista_planocompra.isEmpty())
    return {};
  bool ok = false;
  // The menu number is used directly, so "3" with two plans reads index 2, and GetIdPlanoCompra
  // turns that into "".
  int m = g_menuplanocompra.trimmed().toInt(&ok);
  if (!ok)
    m = 1;
  return GetIdPlanoCompra(m - 1);
}

// ------------------------------------------------------------------- queries

void TfmPagviaTrans::WsConsultaDadosCartao(int p_wscmd) {
  // Each announcement carries the caller's command in wParam and no continuation, since lParam is
  // 0.
  EnviaMsgEstado(WM_POS_CONSULTANDO_CARTAO, p_wscmd, 0);
}

void TfmPagviaTrans::WsConsultaDadosCpf(int p_wscmd) {
  EnviaMsgEstado(WM_POS_CONSULTANDO_CPF, p_wscmd, 0);
}

void TfmPagviaTrans::WsConsultaPlanoCompra(int p_wscmd) {
  EnviaMsgEstado(WM_POS_CONSULTANDO_PLANOS, p_wscmd, 0);
}

void TfmPagviaTrans::WsVerFormDividas(int p_wscmd) {
  EnviaMsgEstado(WM_POS_MOSTRA_DIVIDAS, p_wscmd, 0);
}

int TfmPagviaTrans::ConsultaDadosCartao(int p_wscmd, const QString &p_cartao) {
  // The notice is posted before the query runs, so the main window receives it ahead of any
  // message the step posts after the answer.
  WsConsultaDadosCartao(p_wscmd);
  return ConsultaListaProdutoCartao(p_cartao);
}

int TfmPagviaTrans::ConsultaDadosCpf(int p_wscmd, const QString &p_cpf) {
  WsConsultaDadosCpf(p_wscmd);
  const int r = ConsultaListaCartaoCpf(p_cpf);
  // The cards are deciphered only on success. Each successful query replaces the list, so each
  // card is deciphered exactly once.
  if (r == 0)
    for (TRemListaDadosCpf &d : g_lista_dadoscpf)
      d.cartao = GetCartaoDecriptoTransHex(d.cartao); // once, in place
  return r;
}

int TfmPagviaTrans::ConsultaPlanoCompra(int p_wscmd) {
  WsConsultaPlanoCompra(p_wscmd);
  return ConsultaListaPlanoCompra();
}

void TfmPagviaTrans::InicializaVarTrans() {
  NovaOperacao();
}

// ------------------------------------------------------------------- posting

void TfmPagviaTrans::EnviaMsgEstado(int msg, int wParam, int lParam) {
  // The counter rises even without a receiver. A step that posted nothing leaves it unchanged,
  // which is how the main window detects a refused choice.
  ++g_postadas;
  if (g_hande)
    TMensagemJanela::Posta(g_hande, msg, wParam, lParam);
}

void TfmPagviaTrans::ProcessaMensagens() {
  // This runs this thread's pending events, including the messages just posted, before the caller
  // goes on to block.
  QCoreApplication::processEvents();
}

void TfmPagviaTrans::EnviaMsgProcessa(int msg, int wParam) {
  EnviaMsgEstado(msg, wParam, 0);
  ProcessaMensagens();
}

void TfmPagviaTrans::EnviaMsgAndamento(int k, int lParam) {
  EnviaMsgEstado(WM_POS_TRANSACAO_ANDAMENTO, k, lParam);
  ProcessaMensagens();
}

// ------------------------------------------------------------ shared steps

bool TfmPagviaTrans::VerificaAberturaPasso(int continuacao) {
  if (VerificaAbertura())
    return true;
  // The continuation rides in lParam so the main window can resume the same machine after showing
  // the notice.
  EnviaMsgEstado(WM_POS_ABERTURA_NAO_EFETUADA, 0, continuacao);
  return false;
}

void TfmPagviaTrans::PostaResultado(int continuacao, int w) {
  // Any nonzero result counts as an error. The window's wParam w is carried only on success.
  if (g_result != 0)
    EnviaMsgEstado(WM_POS_ERRO, 0, continuacao);
  else
    EnviaMsgEstado(WM_POS_RESULTADO, w, continuacao);
}

void TfmPagviaTrans::PassoHost(int continuacao, int k, int w, const std::function<int()> &chamada) {
  // The order matters: the notice is posted and processed so it is on screen before the blocking
  // call, and only then is the result posted.
  EnviaMsgAndamento(k, continuacao);
  g_result = chamada();
  PostaResultado(continuacao, w);
}

bool TfmPagviaTrans::PassoConsultaCartao(int continuacao) {
  // g_result keeps the query's code after the step, so a later WM_POS_ERRO handler can still see
  // it.
  g_result = ConsultaDadosCartao(continuacao, g_cartao);
  if (g_result == 0)
    return true;
  EnviaMsgEstado(WM_POS_ERRO, 0, continuacao);
  return false;
}

bool TfmPagviaTrans::PassoConsultaCpf(int continuacao) {
  g_result = ConsultaDadosCpf(continuacao, g_cpf);
  if (g_result == 0)
    return true;
  EnviaMsgEstado(WM_POS_ERRO, 0, continuacao);
  return false;
}

TfmPagviaTrans::TMaquina TfmPagviaTrans::MaquinaDaContinuacao(int continuacao) {
  // The table is built once, on first use, by joining the five families in order.
  static const QVector<TEntradaMaquina> tabela = [] {
    QVector<TEntradaMaquina> t;
    for (const auto &familia : {MaquinasConsulta(), MaquinasSimulacao(), MaquinasVenda(),
                                MaquinasOperacoes(), MaquinasCancelamento()})
      t += familia;
    return t;
  }();
  // The search is linear and the first matching row wins, so a continuation listed in two families
  // resolves to the earlier family.
  for (const TEntradaMaquina &e : tabela)
    if (e.continuacao == continuacao)
      return e.maquina;
  // No row matches, and the caller must check for null before calling through the member pointer.
  return nullptr;
}
