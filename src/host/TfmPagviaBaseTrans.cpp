#include "host/TfmPagviaBaseTrans.h"

#include <QCryptographicHash>

#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "crypto/TCriptodes.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
#include "host/ArquivosTerminal.h"
#include "host/CatalogoOperacoes.h"
#include "host/ChavesHost.h"
#include "host/DiarioTrans.h"

namespace {

const QString kTipoDesfazimento = QStringLiteral("420");

} // namespace

// ---------------------------------------------------------------------------
// construction

TfmPagviaBaseTrans::TfmPagviaBaseTrans(const QString &pasta, QObject *parent)
    : QObject(parent), g_pasta(pasta), g_ligacao(new TLigacaoHost(pasta, this)),
      g_relogio([] { return QDateTime::currentDateTime(); }),
      g_diario(std::make_unique<DiarioTrans>(pasta, kArquivoListaTrans, kArquivoPendente)) {
  connect(g_diario.get(), &DiarioTrans::Alterado, this, &TfmPagviaBaseTrans::ListaTransAlterada);
  Configuracao::PreparaDataSet(mdCfg);
  LerConfiguracao();
  g_diario->Le();
  g_diario->IncorporaPendente();
}

TfmPagviaBaseTrans::~TfmPagviaBaseTrans() {
  CursorEspera(false);
  FinalizaForm();
}

void TfmPagviaBaseTrans::NovaOperacao(const ContextoOperacao &inicial) {
  static_cast<ContextoOperacao &>(*this) = inicial;
}

void TfmPagviaBaseTrans::DefineRelogio(std::function<QDateTime()> relogio) {
  g_relogio = std::move(relogio);
}

QDateTime TfmPagviaBaseTrans::Agora() const {
  return g_relogio();
}

void TfmPagviaBaseTrans::CursorEspera(bool espera) {
  if (espera == g_cursorEspera)
    return;
  g_cursorEspera = espera;
  emit EsperaAlterada(espera);
}

QByteArray TfmPagviaBaseTrans::Chave(const QString &nome, const QByteArray &padrao) const {
  return TChaves::Le(g_pasta, nome, padrao);
}

// ---------------------------------------------------------------------------
// frame

bool TfmPagviaBaseTrans::IniciaTransacao() {
  g_result = -1;
  g_nsu_rede.clear();
  g_codresp.clear();
  g_strresp.clear();
  g_strcupom.clear();
  g_imagemb64.clear();
  // A request leaves only under an NSU stored durably: one that could not
  // be saved could be issued again, and the host would see it twice.
  QString erro;
  g_nsu = EmiteNsu(&erro);
  if (g_nsu.isEmpty()) {
    ErroLocal(erro);
    return false;
  }
  const QDateTime agora = Agora();
  g_data_tr = agora.toString(QStringLiteral("ddMMyyyy"));
  g_hora_tr = agora.toString(QStringLiteral("HHmmss"));
  g_chave_acesso = GeraChaveAcesso(g_terminal, g_nsu, g_hora_tr, g_data_tr);
  MontaDadosTransacaoCartao();
  CursorEspera(true);
  return true;
}

QString TfmPagviaBaseTrans::GeraNsu() {
  QString erro;
  g_nsu = EmiteNsu(&erro);
  if (g_nsu.isEmpty())
    ErroLocal(erro);
  return g_nsu;
}

QString TfmPagviaBaseTrans::EmiteNsu(QString *erro) {
  // Issued on a copy read from the file just now and saved at once, so no
  // other holder of the configuration can hand out the same number; and
  // never at or behind the last request journalled, whatever the
  // configuration says (a damaged or older copy of it).
  bool ok = false;
  const QString nsu = Configuracao::EmiteNsu(g_pasta, &ok, g_diario->UltimoNsu(), erro);
  LerConfiguracao();
  return ok ? nsu : QString();
}

QString TfmPagviaBaseTrans::GeraChaveAcesso(const QString &terminal, const QString &nsu,
                                            const QString &hora, const QString &data) {
  const QString data8 = data.mid(4, 4) + data.mid(2, 2) + data.left(2);
  QByteArray texto = Chave(ChavesHost::kNomeChaveAcesso, ChavesHost::kChaveAcessoPadrao);
  texto += Ansi::ParaAnsi(terminal + nsu + data8 + hora);
  return QString::fromLatin1(
      QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().toUpper());
}

QString TfmPagviaBaseTrans::GetSenhaCriptoTransHex(const QString &p_senha) {
  if (p_senha.isEmpty())
    return QString();
  QByteArray chave = Chave(ChavesHost::kNomeChavePin, ChavesHost::kChavePinPadrao);
  if (!g_chave_cripto.isEmpty()) {
    // The host's working key travels in the card form; one that does not
    // decipher leaves the fixed key in use.
    const QString trabalho = GetCartaoDecriptoTransHex(g_chave_cripto);
    if (!trabalho.isEmpty())
      chave = Ansi::ParaAnsi(trabalho);
  }
  TCriptodes des;
  return QString::fromLatin1(des.cripto_senhahex(Ansi::ParaAnsi(p_senha), chave));
}

QString TfmPagviaBaseTrans::GetCartaoCriptoTransHex(const QString &p_cartao) {
  if (p_cartao.isEmpty())
    return QString();
  TCriptodes des;
  QByteArray saida;
  if (des.cripto_texto(Chave(ChavesHost::kNomeChaveCartao, ChavesHost::kChaveCartaoPadrao),
                       Ansi::ParaAnsi(p_cartao), saida) != 0)
    return QString();
  return QString::fromLatin1(saida);
}

QString TfmPagviaBaseTrans::GetCartaoDecriptoTransHex(const QString &p_cartaohex) {
  if (p_cartaohex.isEmpty())
    return QString();
  TCriptodes des;
  QByteArray saida;
  if (des.decripto_texto(Chave(ChavesHost::kNomeChaveCartao, ChavesHost::kChaveCartaoPadrao),
                         Ansi::ParaAnsi(p_cartaohex), saida) != 0)
    return QString();
  return Ansi::DeAnsi(saida);
}

QString TfmPagviaBaseTrans::FormatCartaoMascara(const QString &p_cartao) {
  return DiarioTrans::MascaraCartao(p_cartao);
}

QString TfmPagviaBaseTrans::MontaDocumentoPlanoCpf() {
  const QString doc = QStringLiteral("@") + GetIdPlanoCompraSelMenu() + QStringLiteral("@") + g_cpf;
  return doc == QStringLiteral("@@") ? QString() : doc;
}

void TfmPagviaBaseTrans::MontaDadosCupomProdutoCartao() {
  g_strcupom.clear();
  for (const TRemListaDadosCartao &p : std::as_const(g_lista_dadoscartao))
    g_strcupom += QStringLiteral("@") + p.cod_rede + ';' + p.nome_produto + ';' + p.tipo_oper +
                  ';' + p.ver_senha + ';' + p.ver_cvc + ';';
}

void TfmPagviaBaseTrans::GetDadosRecargacel(QString &p_ddd, QString &p_fone, QString &p_codoper,
                                            QString &p_codprod, QString &p_valor) {
  if (!g_menurecargacel_oper.isEmpty() && !g_menurecargacel_prod.isEmpty()) {
    const int oper = g_menurecargacel_oper.toInt();
    const int prod = g_menurecargacel_prod.toInt();
    // positions outside the lists leave the values as they were
    if (oper >= 0 && oper < g_lista_operrecargacel.size()) {
      const TRemListaOperRecargacel &o = g_lista_operrecargacel[oper];
      p_codoper = o.codigo;
      if (prod >= 0 && prod < o.ListaProdOperCelular.size()) {
        p_codprod = o.ListaProdOperCelular[prod].codigo;
        p_valor = o.ListaProdOperCelular[prod].valor;
      }
    }
  }
  p_ddd = g_fone1.left(2);
  p_fone = g_fone1.mid(2);
}

void TfmPagviaBaseTrans::LimpaListasHost() {
  g_lista_dadoscartao.clear();
  g_lista_dadoscpf.clear();
  g_lista_planocompra.clear();
  g_lista_antecipacao.clear();
  g_lista_operrecargacel.clear();
  g_lista_dividas.clear();
}

QString TfmPagviaBaseTrans::ExtraiCampo(int n, QChar separador, const QString &texto) {
  const QStringList campos = texto.split(separador);
  return (n >= 1 && n <= campos.size()) ? campos[n - 1] : QString();
}

int TfmPagviaBaseTrans::ErroLocal(const QString &texto) {
  g_result = kResultadoErroArquivo;
  g_codresp = QString::number(kResultadoErroArquivo);
  g_strresp = texto;
  return g_result;
}

bool TfmPagviaBaseTrans::DiarioEmDia() {
  if (g_diario->EmDia())
    return true;
  ErroLocal(kTextoDiarioSemGravacao.arg(ArquivoSeguro::UltimoErro()));
  return false;
}

int TfmPagviaBaseTrans::ResultadoLocal(const QString &texto) {
  g_result = kResultadoTipoInvalido;
  g_codresp = QString::number(kResultadoTipoInvalido);
  g_strresp = texto;
  return g_result;
}

// ---------------------------------------------------------------------------
// host call

TParametrosHost TfmPagviaBaseTrans::ParametrosEnvio(const TLinhaCatalogo *op) {
  TParametrosHost p;
  const QString cartao = GetCartaoToken(g_cartao);
  p.Define(QStringLiteral("p_cartao"), cartao);
  p.Define(QStringLiteral("p_cpfcartao"), cartao);
  p.Define(QStringLiteral("p_codestab"), g_codloja);
  p.Define(QStringLiteral("p_senha_pagvia"), g_senhaop);
  p.Define(QStringLiteral("p_terminal"), g_terminal);
  for (const TParametroSessao &par : CatalogoOperacoes::Parametros())
    p.Define(QLatin1String(par.parametro), par.campo ? this->*par.campo : QString());
  if (op)
    for (const TEnvioEspecial &e : op->envio)
      p.Define(QLatin1String(e.parametro), e.campo ? this->*e.campo : QString());
  p.p_lista_dadoscartao = g_lista_dadoscartao;
  p.p_lista_dadoscpf = g_lista_dadoscpf;
  p.p_lista_planocompra = g_lista_planocompra;
  p.p_lista_dividas = g_lista_dividas;
  p.p_lista_operrecargacel = g_lista_operrecargacel;
  return p;
}

void TfmPagviaBaseTrans::RecebeParametros(const TParametrosHost &p) {
  for (const TParametroSessao &par : CatalogoOperacoes::Parametros())
    if (par.entradaSaida)
      this->*par.campo = p.Valor(QLatin1String(par.parametro));
  g_lista_dadoscartao = p.p_lista_dadoscartao;
  g_lista_dadoscpf = p.p_lista_dadoscpf;
  g_lista_planocompra = p.p_lista_planocompra;
  g_lista_dividas = p.p_lista_dividas;
  g_lista_operrecargacel = p.p_lista_operrecargacel;
}

int TfmPagviaBaseTrans::ChamaHost(const QString &operacao, const TLinhaCatalogo *op,
                                  const QHash<QString, QString> &especificos) {
  TParametrosHost p = ParametrosEnvio(op);
  for (auto it = especificos.cbegin(); it != especificos.cend(); ++it)
    p.Define(it.key(), it.value());
  g_result = g_ligacao->ChamaHost(operacao, p);
  g_motivoconexao = g_ligacao->MotivoFalha();
  RecebeParametros(p);
  // Without an answer there is no host NSU: whatever was sent in its place
  // (the NSU rede of a transaction being cancelled) is not this request's.
  if (!g_ligacao->g_respondeu)
    g_nsu_rede.clear();
  return g_result;
}

// ---------------------------------------------------------------------------
// catalogue

int TfmPagviaBaseTrans::Executa(const TLinhaCatalogo &op, const std::function<void()> &prepara,
                                const std::optional<QString> &senha,
                                const std::function<void(int)> &depois) {
  return Executa(op, QString::fromUtf8(op.tipotrans), QString::fromUtf8(op.desctrans), prepara,
                 senha, depois);
}

int TfmPagviaBaseTrans::Executa(const TLinhaCatalogo &op, const QString &tipotrans,
                                const QString &desctrans, const std::function<void()> &prepara,
                                const std::optional<QString> &senha,
                                const std::function<void(int)> &depois) {
  // One request at a time: the request fields and the record written before
  // the call belong to the request waiting for the host. One started from a
  // message or timer handled during that wait is refused here, before it takes
  // an NSU or touches the journal; otherwise the first request's answer would
  // be journalled under the second one's NSU and its own record left pending.
  if (TLigacaoHost::ChamadaEmCurso()) {
    g_codresp = QStringLiteral("-1");
    g_strresp = HostPagviaServ::kTextoErroConexao;
    return -1;
  }
  // Nothing leaves while a file of the folder cannot be read: the journal
  // would be written over, or the request sent with the built-in keys.
  const QStringList problemas = ArquivosTerminal::Problemas(g_pasta, *g_diario);
  if (!problemas.isEmpty())
    return ErroLocal(ArquivosTerminal::kTextoIlegivel.arg(problemas.first()));
  const bool movimenta = CatalogoOperacoes::Desfazimento(tipotrans) != nullptr;
  if (movimenta && !DiarioEmDia())
    return g_result;
  if (op.desfazAntes) {
    const int r = EnviaDesfazimentoPendente();
    if (r != 0)
      return r;
  }
  if (op.limpaListas)
    LimpaListasHost();
  if (!IniciaTransacao())
    return g_result;
  if (prepara)
    prepara();
  g_senhahex = senha ? GetSenhaCriptoTransHex(*senha) : QString();

  // A request that moves money is journalled before it leaves: if the
  // terminal dies during the call, the record stays unanswered and is undone
  // at the next operation that undoes first. One that cannot be kept so does
  // not leave.
  if (movimenta && !PreRegistraTransacao(tipotrans, desctrans))
    return g_result;
  const int result = ChamaHost(QString::fromLatin1(op.host), &op);
  if (depois)
    depois(result);
  RegistraTransacao(tipotrans, desctrans, result);
  return result;
}

// ---------------------------------------------------------------------------
// configuration

void TfmPagviaBaseTrans::LerConfiguracao() {
  Configuracao::Carrega(g_pasta, mdCfg);
  mdCfg.First();
  auto campo = [this](const char *nome) {
    return mdCfg.FieldByName(QLatin1String(nome)).AsString();
  };
  g_terminal = campo("TERMINAL");
  g_codloja = campo("CODIGO_LOJA");
  g_ip1 = campo("IP");
  g_ip2 = campo("IP2");
  g_porta = campo("PORTA");
  g_nomehost = campo("NOME_WEBSERV");
  g_timeout = campo("TIMEOUT");
  g_versao_host = campo("VERSAO_HOST");
  g_chave_cripto = campo("CHAVE_CRIPTO");
  // mdCfg keeps the stored form, so a rewrite of the configuration never
  // puts the password in clear.
  g_senhaop = Configuracao::SenhaDecifrada(g_pasta, mdCfg);
}

void TfmPagviaBaseTrans::GravarConfiguracao() {
  Configuracao::Salva(g_pasta, mdCfg);
}

// ---------------------------------------------------------------------------
// journal

static_assert(TfmPagviaBaseTrans::kDesfazImpossivel == DiarioTrans::kDesfazImpossivel);

TDataSet &TfmPagviaBaseTrans::ListaTrans() {
  return g_diario->Lista();
}

const QVector<TDefCampo> &TfmPagviaBaseTrans::CamposListaTrans() {
  return DiarioTrans::Campos();
}

bool TfmPagviaBaseTrans::DiarioPendente() const {
  return g_diario->Pendente();
}

bool TfmPagviaBaseTrans::LerListaTransacao() {
  return g_diario->Le();
}

TRegistroDiario TfmPagviaBaseTrans::DadosRegistro(const QString &tipotrans,
                                                         const QString &desctrans,
                                                         int result) const {
  TRegistroDiario r;
  r.codloja = g_codloja;
  r.terminal = g_terminal;
  r.nsu = g_nsu;
  r.nsu_rede = g_nsu_rede;
  r.desctrans = desctrans;
  r.cartao = g_cartao;
  r.valor = g_valor;
  r.parcela = g_parcela;
  r.tipooper = g_tipooper;
  r.tipotrans = tipotrans;
  r.codresp = g_codresp;
  r.strresp = g_strresp;
  r.cupom = g_strcupom;
  r.result = result;
  const QString ip = g_ligacao->g_ip;
  r.ip = (!ip.isEmpty() && ip == g_ip2 ? QStringLiteral("IP2:") : QStringLiteral("IP1:")) + ip;
  r.porta = g_porta;
  r.motivo = g_motivoconexao;
  return r;
}

bool TfmPagviaBaseTrans::PreRegistraTransacao(const QString &tipotrans, const QString &desctrans) {
  if (g_diario->PreRegistra(DadosRegistro(tipotrans, desctrans, -1), Agora()))
    return true;
  ErroLocal(kTextoPendenteSemGravacao.arg(ArquivoSeguro::UltimoErro()));
  CursorEspera(false);
  return false;
}

void TfmPagviaBaseTrans::RegistraTransacao(const QString &tipotrans, const QString &desctrans,
                                           int result) {
  g_diario->Registra(DadosRegistro(tipotrans, desctrans, result), Agora());
  g_motivoconexao.clear(); // the call's, not the next record's
  CursorEspera(false);
}

int TfmPagviaBaseTrans::EnviaDesfazimentoPendente() {
  std::optional<DiarioTrans::TDesfazer> d;
  for (;;) {
    d = g_diario->ProximoDesfazer();
    if (!d)
      return 0;
    g_transp_codloja = d->codloja;
    g_transp_terminal = d->terminal;
    g_transp_nsu = d->nsu;
    g_transp_nsu_rede = d->nsu_rede;
    g_transp_cartao = d->cartao;
    // An undo the host cannot match (no store, terminal or number to name)
    // would be refused forever and block every operation: the record is
    // marked and reported in the journal instead, and the next one is tried.
    if (!d->codloja.isEmpty() && !d->terminal.isEmpty() && !d->nsu.isEmpty())
      break;
    MarcaDesfazImpossivel(d->recno, d->tipotrans, d->nsu);
  }
  return EnviaDesfazimento(*d);
}

int TfmPagviaBaseTrans::DesfazTransacao(const QString &p_nsu) {
  if (TLigacaoHost::ChamadaEmCurso()) {
    g_codresp = QStringLiteral("-1");
    g_strresp = HostPagviaServ::kTextoErroConexao;
    return g_result = -1;
  }
  bool desfeito = false;
  const std::optional<DiarioTrans::TDesfazer> d = g_diario->AprovadaDesfazer(p_nsu, &desfeito);
  if (!d)
    return ErroLocal(kTextoSemRegistroDesfazer.arg(p_nsu));
  if (desfeito) {
    // undone already (the answer came before the terminal stopped)
    g_result = 0;
    g_codresp = QStringLiteral("0");
    g_strresp = kTextoJaDesfeita;
    return 0;
  }
  return EnviaDesfazimento(*d);
}

int TfmPagviaBaseTrans::EnviaDesfazimento(const DiarioTrans::TDesfazer &d) {
  if (!DiarioEmDia())
    return g_result;
  const TLinhaCatalogo &desfaz = *CatalogoOperacoes::Desfazimento(d.tipotrans);
  const QString descricao = QString::fromUtf8(desfaz.descDesfaz);
  LimpaListasHost();
  if (!IniciaTransacao())
    return g_result;
  // Journalled before it leaves, like the requests it undoes.
  if (!PreRegistraTransacao(kTipoDesfazimento, descricao))
    return g_result;
  // The undo names the record's own store, terminal and card as journalled
  // (the card in clear, not as the session's token), and the host NSU of the
  // record when it has one, else the NSU the terminal sent it under: an
  // unanswered request has no host NSU.
  const QString referencia = desfaz.desfazPorNsuRede && !d.nsu_rede.isEmpty() ? d.nsu_rede : d.nsu;
  const int result = ChamaHost(QString::fromLatin1(desfaz.desfaz), nullptr,
                               {{"p_codestab", d.codloja},
                                {"p_terminal", d.terminal},
                                {"p_cartao", d.cartao},
                                {"p_nsu_rx", referencia}});
  if (result == 0)
    g_diario->MarcaDesfazEnviado(d.recno);
  RegistraTransacao(kTipoDesfazimento, descricao, result);
  return result;
}

void TfmPagviaBaseTrans::MarcaDesfazImpossivel(int recno, const QString &tipo, const QString &nsu) {
  g_diario->MarcaDesfazImpossivel(recno);
  // the report: a "420" entry of no request, with the reason
  const QString nsuAntes = g_nsu, codresp = g_codresp, strresp = g_strresp;
  g_nsu.clear();
  g_nsu_rede.clear();
  g_strcupom.clear();
  g_codresp = QString::number(kResultadoErroArquivo);
  g_strresp = kTextoDesfazimentoImpossivel.arg(nsu.isEmpty() ? QStringLiteral("?") : nsu, tipo);
  const TLinhaCatalogo *desfaz = CatalogoOperacoes::Desfazimento(tipo);
  RegistraTransacao(kTipoDesfazimento, desfaz ? QString::fromUtf8(desfaz->descDesfaz) : QString(),
                    kResultadoErroArquivo);
  g_nsu = nsuAntes;
  g_codresp = codresp;
  g_strresp = strresp;
}

bool TfmPagviaBaseTrans::VerificaDadosCancelamento() {
  DiarioTrans::TCancelamento c;
  const bool achou = g_diario->LocalizaCancelamento(g_nrodoc, g_cartao, c);
  // only the record found gives its values to the operation
  if (achou) {
    g_tipotrans = c.tipotrans;
    g_nsu_rede = c.nsu_rede;
    g_valor = c.valor;
    g_recno = c.recno;
  }
  return achou;
}

bool TfmPagviaBaseTrans::VerificaAbertura() {
  return g_diario->TemAbertura();
}

void TfmPagviaBaseTrans::LimparListaTransacao() {
  g_diario->Esvazia();
}

void TfmPagviaBaseTrans::FinalizaForm() {
  g_formclose = true;
}
