#include "host/TfmPagviaBaseTrans.h"

#include <QCryptographicHash>
#include <QCursor>
#include <QGuiApplication>

#include "crypto/Ansi.h"
#include "crypto/TChaves.h"
#include "crypto/TCriptodes.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "data/Regional.h"
#include "host/ChavesHost.h"

namespace {

const QString kTipoDesfazimento = QStringLiteral("420");

// How the journal's record of an unanswered request is undone at the host.
struct TDesfazimento {
  QString host;      // undo operation
  bool nsuRede;      // p_nsu_rx from NSU_REDE (true) or from NSU
  QString descricao; // DESCTRANS of the "420" entry
};

// Every journal type that moves money and can be left without an answer. A
// fleet sale and its cancellation, a prepaid top-up request, a loyalty
// redemption and the cancellation of a bill payment are undone like the rest,
// so no unanswered money movement stays unresolved at the host.
const QHash<QString, TDesfazimento> &TabelaDesfazimento() {
  static const QHash<QString, TDesfazimento> tabela = {
      {"200", {"DesfazVendaDebito", false, "DESFAZ VENDA DEBITO"}},
      {"201", {"DesfazVendaVista", false, "DESFAZ VENDA A VISTA"}},
      {"202", {"DesfazVendaParceladoLoja", false, "DESFAZ VENDA PARCELADO LOJA"}},
      {"203", {"DesfazVendaParceladoAdm", false, "DESFAZ VENDA PARCELADO ADM"}},
      {"204", {"DesfazPagamentoConta", false, "DESFAZ PAGAMENTO DE FATURA"}},
      {"206", {"DesfazSaqueCredito", true, "DESFAZ SAQUE CREDITO"}},
      {"207", {"DesfazSaqueDebito", true, "DESFAZ SAQUE DEBITO"}},
      {"208", {"DesfazSolicitaRecargaPrePago", false, "DESFAZ SOLICITA RECARGA PRE_PAGO"}},
      {"209", {"DesfazPagamentoCarne", false, "DESFAZ PAGAMENTO DE CARNE"}},
      {"210", {"DesfazResgateFidelidade", false, "DESFAZ RESGATE DE FIDELIDADE"}},
      {"302", {"DesfazVendaFrota", false, "DESFAZ VENDA FROTA"}},
      {"303", {"DesfazCreditoPessoal", false, "DESFAZ CREDITO PESSOAL"}},
      {"400", {"DesfazCancelaVenda", false, "DESFAZ CANCELA VENDA"}},
      {"401", {"DesfazCancelaVenda", false, "DESFAZ CANCELA VENDA"}},
      {"402", {"DesfazCancelaVenda", false, "DESFAZ CANCELA VENDA"}},
      {"403", {"DesfazCancelaVenda", false, "DESFAZ CANCELA VENDA"}},
      {"404", {"DesfazCancelaPagamentoConta", false, "DESFAZ CANCELA PAGAMENTO DE FATURA"}},
      {"405", {"DesfazCancelaSaqueCredito", true, "DESFAZ CANCELA SAQUE CREDITO"}},
      {"406", {"DesfazCancelaSaqueDebito", true, "DESFAZ CANCELA SAQUE DEBITO"}},
      {"407",
       {"DesfazCancelaSolicitaRecargaPrePago", false, "DESFAZ CANCELA SOLICITA RECARGA PRE_PAGO"}},
      {"410", {"DesfazCancelaResgateFidelidade", false, "DESFAZ CANCELA RESGATE DE FIDELIDADE"}},
      {"411", {"DesfazCancelaVenda", false, "DESFAZ CANCELA VENDA"}},
      {"412", {"DesfazCancelaCreditoPessoal", true, "DESFAZ CANCELAMENTO DE CREDITO PESSOAL"}},
  };
  return tabela;
}

// Types a cancellation may refer to.
bool TipoCancelavel(const QString &tipo) {
  static const QStringList tipos = {"302", "200", "201", "202", "203", "204",
                                    "209", "206", "207", "208", "210", "303"};
  return tipos.contains(tipo);
}

// "P" marks a financial request or cancellation that got no answer.
QString Situacao(const QString &tipotrans, int result) {
  bool ok = false;
  const int codigo = tipotrans.toInt(&ok);
  if (!ok || result != -1)
    return QString();
  return ((codigo >= 200 && codigo <= 219) || (codigo >= 400 && codigo <= 419))
             ? QStringLiteral("P")
             : QString();
}

// The journal keeps one line per field: a control character from a host text
// would end the line early and could forge the lines that follow.
QString SemControle(const QString &s) {
  QString r;
  r.reserve(s.size());
  for (QChar c : s)
    if (c.unicode() >= 32)
      r.append(c);
  return r;
}

} // namespace

// ---------------------------------------------------------------------------
// construction

TfmPagviaBaseTrans::TfmPagviaBaseTrans(const QString &pasta, QObject *parent)
    : QObject(parent), g_pasta(pasta), g_ligacao(new TLigacaoHost(pasta, this)),
      g_relogio([] { return QDateTime::currentDateTime(); }),
      g_arquivoLista(pasta, kArquivoListaTrans, kArquivoPendente) {
  mdListaTrans.DefineCampos(CamposListaTrans());
  mdListaTrans.Open();
  Configuracao::PreparaDataSet(mdCfg);
  LerConfiguracao();
  LerListaTransacao();
  IncorporaPendente();
}

TfmPagviaBaseTrans::~TfmPagviaBaseTrans() {
  CursorEspera(false);
  FinalizaForm();
}

void TfmPagviaBaseTrans::DefineRelogio(std::function<QDateTime()> relogio) {
  g_relogio = std::move(relogio);
}

QDateTime TfmPagviaBaseTrans::Agora() const {
  return g_relogio();
}

void TfmPagviaBaseTrans::CursorEspera(bool espera) {
  if (espera == g_cursorEspera || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return;
  g_cursorEspera = espera;
  if (espera)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

QByteArray TfmPagviaBaseTrans::Chave(const QString &nome, const QByteArray &padrao) const {
  return TChaves::Le(g_pasta, nome, padrao);
}

// ---------------------------------------------------------------------------
// frame

void TfmPagviaBaseTrans::IniciaTransacao() {
  g_result = -1;
  g_nsu_rede.clear();
  g_codresp.clear();
  g_strresp.clear();
  g_strcupom.clear();
  g_imagemb64.clear();
  g_nsu = GeraNsu();
  const QDateTime agora = Agora();
  g_data_tr = agora.toString(QStringLiteral("ddMMyyyy"));
  g_hora_tr = agora.toString(QStringLiteral("HHmmss"));
  g_chave_acesso = GeraChaveAcesso(g_terminal, g_nsu, g_hora_tr, g_data_tr);
  MontaDadosTransacaoCartao();
  CursorEspera(true);
}

QString TfmPagviaBaseTrans::GeraNsu() {
  // Issued on a copy read from the file just now and saved at once, so no
  // other holder of the configuration can hand out the same number.
  g_nsu = Configuracao::EmiteNsu(g_pasta);
  LerConfiguracao();
  return g_nsu;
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
  if (p_cartao.size() < 16)
    return p_cartao;
  return p_cartao.left(4) + QStringLiteral("XXXXXXXX") + p_cartao.mid(12);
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

int TfmPagviaBaseTrans::ResultadoLocal(const QString &texto) {
  g_result = kResultadoTipoInvalido;
  g_codresp = QString::number(kResultadoTipoInvalido);
  g_strresp = texto;
  return g_result;
}

// ---------------------------------------------------------------------------
// host call

TParametrosHost TfmPagviaBaseTrans::ParametrosEnvio() {
  TParametrosHost p;
  auto &v = p.valores;
  const QString cartao = GetCartaoToken(g_cartao);
  v = {
      {"p_chave_acesso", g_chave_acesso},
      {"p_codestab", g_codloja},
      {"p_senha_pagvia", g_senhaop},
      {"p_terminal", g_terminal},
      {"p_nsu", g_nsu},
      {"p_datatr", g_data_tr},
      {"p_horatr", g_hora_tr},
      {"p_cartao", cartao},
      {"p_cpfcartao", cartao},
      {"p_cpf", g_cpf},
      {"p_vencimento", QString()},
      {"p_codprod", g_codprod},
      {"p_valor", g_valor},
      {"p_parcela", g_parcela},
      {"p_tipoproc", g_tipoproc},
      {"p_trilha2", g_trilha2},
      {"p_senha", g_senhahex},
      {"p_cvc", g_cvccartao},
      {"p_documento", g_nrodoc},
      {"p_dadosveiculo", g_dadosveiculo},
      {"p_nro_carne", g_nrocarne},
      {"p_nrofatura", g_nrofatura},
      {"p_reccel_ddd", g_ddd},
      {"p_reccel_celular", g_fone},
      {"p_reccel_codoper", g_codoper},
      {"p_reccel_codprod", g_codprodrecarga},
      {"p_nsu_rederx", g_nsu_rede},
      // in/out, sent as they stand
      {"p_codresp", g_codresp},
      {"p_strresp", g_strresp},
      {"p_nsu_rede", g_nsu_rede},
      {"p_strcupom", g_strcupom},
      {"p_dados_mens", g_dados_mens},
      {"p_imagemb64", g_imagemb64},
      {"p_valortotal", g_fatura_valortotal},
      {"p_valoratual", g_fatura_valoratual},
      {"p_valordescjuros", g_valordescjuros},
      {"p_tipo_fatura", g_tipo_fatura},
      {"p_datadisp", g_datadisp},
      {"p_valordisp", g_valordisp},
      {"p_id_atecipacao", g_id_atecipacao},
  };
  p.p_lista_dadoscartao = g_lista_dadoscartao;
  p.p_lista_dadoscpf = g_lista_dadoscpf;
  p.p_lista_planocompra = g_lista_planocompra;
  p.p_lista_dividas = g_lista_dividas;
  p.p_lista_operrecargacel = g_lista_operrecargacel;
  return p;
}

void TfmPagviaBaseTrans::RecebeParametros(const TParametrosHost &p) {
  g_codresp = p.Valor("p_codresp");
  g_strresp = p.Valor("p_strresp");
  g_nsu_rede = p.Valor("p_nsu_rede");
  g_strcupom = p.Valor("p_strcupom");
  g_dados_mens = p.Valor("p_dados_mens");
  g_imagemb64 = p.Valor("p_imagemb64");
  g_fatura_valortotal = p.Valor("p_valortotal");
  g_fatura_valoratual = p.Valor("p_valoratual");
  g_valordescjuros = p.Valor("p_valordescjuros");
  g_tipo_fatura = p.Valor("p_tipo_fatura");
  g_datadisp = p.Valor("p_datadisp");
  g_valordisp = p.Valor("p_valordisp");
  g_id_atecipacao = p.Valor("p_id_atecipacao");
  g_lista_dadoscartao = p.p_lista_dadoscartao;
  g_lista_dadoscpf = p.p_lista_dadoscpf;
  g_lista_planocompra = p.p_lista_planocompra;
  g_lista_dividas = p.p_lista_dividas;
  g_lista_operrecargacel = p.p_lista_operrecargacel;
}

int TfmPagviaBaseTrans::ChamaHost(const QString &operacao,
                                  const QHash<QString, QString> &especificos) {
  TParametrosHost p = ParametrosEnvio();
  for (auto it = especificos.cbegin(); it != especificos.cend(); ++it)
    p.Define(it.key(), it.value());
  g_result = g_ligacao->ChamaHost(operacao, p);
  RecebeParametros(p);
  return g_result;
}

// ---------------------------------------------------------------------------
// catalogue

int TfmPagviaBaseTrans::Executa(const TDefOperacao &op, const std::function<void()> &prepara,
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
  if (op.desfazAntes) {
    const int r = EnviaDesfazimentoPendente();
    if (r != 0)
      return r;
  }
  if (op.limpaListas)
    LimpaListasHost();
  IniciaTransacao();
  if (prepara)
    prepara();
  g_senhahex = senha ? GetSenhaCriptoTransHex(*senha) : QString();
  QHash<QString, QString> especificos;
  if (op.host == QLatin1String("ConsultaPlanoCompraCartao"))
    especificos.insert("p_cartao", g_cartao);
  else if (op.host == QLatin1String("PagamentoConta"))
    especificos = {{"p_cartao", g_cpfcnpjcartao}, {"p_documento", g_nrofatura}};
  else if (op.host == QLatin1String("SolicitaRecargaPrePago"))
    especificos.insert("p_cpf", QString());
  else if (op.host.startsWith(QLatin1String("RecargaCelular")))
    especificos.insert("p_valor", g_valorrecarga);

  // A request that moves money is journalled before it leaves: if the
  // terminal dies during the call, the record stays unanswered and is undone
  // at the next operation that undoes first.
  if (TabelaDesfazimento().contains(op.tipotrans))
    PreRegistraTransacao(op.tipotrans, op.desctrans);
  const int result = ChamaHost(op.host, especificos);
  if (depois)
    depois(result);
  RegistraTransacao(op.tipotrans, op.desctrans, result);
  return result;
}

int TfmPagviaBaseTrans::AberturaTerminal() {
  return Executa({"Abertura", "000", "ABERTURA", false, true}, {}, std::nullopt);
}

int TfmPagviaBaseTrans::FechamentoTerminal() {
  return Executa({"Fechamento", "800", "FECHAMENTO", true, true}, {}, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaProdutoCartao(const QString &p_cartao) {
  return Executa(
      {"ConsultaCartao", "100", "CONSULTA DE CARTÃO", true, true}, [&] { g_cartao = p_cartao; },
      std::nullopt, [this](int) { MontaDadosCupomProdutoCartao(); });
}

int TfmPagviaBaseTrans::ConsultaListaCartaoCpf(const QString &p_cpf) {
  return Executa(
      {"ConsultaCpf", "100", "CONSULTA DE CPF", true, true}, [&] { g_cpf = p_cpf; }, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaPlanoCompra() {
  return Executa(
      {"ConsultaPlanoCompraCartao", "100", "CONSULTA PLANOS DE COMPRA DO CARTAO", true, false}, {},
      std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaDividasCpf() {
  return Executa({"ConsultaDividasCpf", "100", "CONSULTA DIVIDAS PELO CPF", true, true}, {},
                 std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaSaldoCartao(const QString &p_cartao, const QString &p_tipooper,
                                            const QString &p_senha) {
  TDefOperacao op{QString(), "100", QString(), false, false};
  if (p_tipooper == QLatin1String("C"))
    op = {"ConsultaSaldoCredito", "100", "CONSULTA DE SALDO CRÉDITO", false, false};
  else if (p_tipooper == QLatin1String("D"))
    op = {"ConsultaSaldoDebito", "100", "CONSULTA DE SALDO DÉBITO", false, false};
  else {
    return ResultadoLocal(kTextoTipoOperInvalido);
  }
  return Executa(
      op,
      [&] {
        g_cartao = p_cartao;
        g_tipooper = p_tipooper;
      },
      p_senha);
}

int TfmPagviaBaseTrans::ConsultaDadosFatura(const QString &p_cartao) {
  return Executa(
      {"ConsultaFatura", "100", "CONSULTA FATURA", false, true}, [&] { g_cartao = p_cartao; },
      std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaValoresFatura(const QString &p_nrofatura) {
  return Executa(
      {"ConsultaValoresFatura", "100", "CONSULTA VALORES DA FATURA", false, true},
      [&] { g_nrofatura = p_nrofatura; }, std::nullopt);
}

int TfmPagviaBaseTrans::SimulacaoSaque(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &p_valor) {
  const bool credito = p_tipooper == QLatin1String("C");
  return OperacaoCartao({credito ? "SimulacaoSaqueCredito" : "SimulacaoSaqueDebito", "100",
                         credito ? "SIMULAÇÃO DE SAQUE CREDITO" : "SIMULAÇÃO DE SAQUE DEBITO",
                         false, false},
                        false, p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoCreditoPessoal(const QString &p_cartao, const QString &p_tipooper,
                                                const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao(
      {"SimulacaoCreditoPessoal", "100", "SIMULAÇÃO DE CRÉDITO PESSOAL", false, false}, false,
      p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaDebito(const QString &p_cartao, const QString &p_tipooper,
                                             const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"SimulacaoVendaDebito", "100", "SIMULAÇÃO VENDA DÉBITO", false, false},
                        false, p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaVista(const QString &p_cartao, const QString &p_tipooper,
                                            const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"SimulacaoVendaVista", "100", "SIMULAÇÃO VENDA A VISTA", false, false},
                        true, p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaParceladoLoja(const QString &p_cartao,
                                                    const QString &p_tipooper,
                                                    const QString &p_senha,
                                                    const QString &p_valor) {
  return OperacaoCartao(
      {"SimulacaoVendaParceladoLoja", "100", "SIMULAÇÃO DE VENDA PARCELADO LOJA", false, false},
      true, p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaParceladoAdm(const QString &p_cartao,
                                                   const QString &p_tipooper,
                                                   const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao(
      {"SimulacaoVendaParceladoAdm", "100", "SIMULAÇÃO DE VENDA PARCELADO ADM", false, false}, true,
      p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaDebito(const QString &p_cartao, const QString &p_tipooper,
                                    const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"VendaDebito", "200", "VENDA DÉBITO", false, false}, false, p_cartao,
                        p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaVista(const QString &p_cartao, const QString &p_tipooper,
                                   const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"VendaVista", "201", "VENDA A VISTA", false, false}, true, p_cartao,
                        p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaParceladoLoja(const QString &p_cartao, const QString &p_tipooper,
                                           const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"VendaParceladoLoja", "202", "VENDA PARCELADO LOJA", false, false}, true,
                        p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaParceladoAdm(const QString &p_cartao, const QString &p_tipooper,
                                          const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"VendaParceladoAdm", "203", "VENDA PARCELADO ADM", false, false}, true,
                        p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaFrota(const QString &p_cartao, const QString &p_tipooper,
                                   const QString &p_senha, const QString &p_valor,
                                   const QString &p_dadosveiculo) {
  return Executa(
      {"VendaFrota", "302", "VENDA FROTA", false, false},
      [&] {
        DefineCartaoValor(p_cartao, p_tipooper, p_valor, false);
        g_dadosveiculo = p_dadosveiculo;
      },
      p_senha);
}

int TfmPagviaBaseTrans::Saque(const QString &p_cartao, const QString &p_tipooper,
                              const QString &p_senha, const QString &p_valor) {
  // A debit withdrawal goes to the host's own debit operation, so the host
  // books it as the debit the journal and its undo say it is.
  const bool credito = p_tipooper.isEmpty() || p_tipooper == QLatin1String("C");
  return OperacaoCartao({credito ? "SaqueCredito" : "SaqueDebito", credito ? "206" : "207",
                         credito ? "SAQUE CREDITO" : "SAQUE DEBITO", true, false},
                        false, p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::CreditoPessoal(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"CreditoPessoal", "303", "CREDITO PESSOAL", false, false}, false, p_cartao,
                        p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::ResgateFidelidade(const QString &p_cartao, const QString &p_tipooper,
                                          const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao({"ResgateFidelidade", "210", "RESGATE DE FIDELIDADE", false, false}, false,
                        p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SolicitaRecargaPrePago(const QString &p_cartao, const QString &p_tipooper,
                                               const QString &p_valor) {
  return Executa(
      {"SolicitaRecargaPrePago", "208", "SOLICITA RECARGA PRE-PAGO", false, false},
      [&] { DefineCartaoValor(p_cartao, p_tipooper, p_valor, false); }, std::nullopt);
}

int TfmPagviaBaseTrans::RecargaCelular(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &) {
  TDefOperacao op;
  if (p_tipooper == QLatin1String("C"))
    op = {"RecargaCelularCredito", "301", "RECARGA DE CELULAR CREDITO", false, false};
  else if (p_tipooper == QLatin1String("D"))
    op = {"RecargaCelularDebito", "301", "RECARGA DE CELULAR DEBITO", false, false};
  else {
    return ResultadoLocal(kTextoTipoOperInvalido);
  }
  return Executa(
      op,
      [&] {
        g_tipooper = p_tipooper;
        g_cartao = p_cartao;
        GetDadosRecargacel(g_ddd, g_fone, g_codoper, g_codprodrecarga, g_valorrecarga);
      },
      p_senha);
}

int TfmPagviaBaseTrans::PagamentoConta(const QString &p_nrofatura, const QString &p_cpfcnpjcartao,
                                       const QString &p_valor) {
  return Executa(
      {"PagamentoConta", "204", "PAGAMENTO DE FATURA", true, false},
      [&] {
        g_nrofatura = p_nrofatura;
        g_cpfcnpjcartao = p_cpfcnpjcartao;
        g_valor = p_valor;
      },
      std::nullopt);
}

int TfmPagviaBaseTrans::PagamentoCarne(const QString &p_nro_carne, const QString &p_documento,
                                       const QString &p_valor) {
  return Executa(
      {"PagamentoCarne", "209", "PAGAMENTO DE CARNE", true, false},
      [&] {
        g_nrocarne = p_nro_carne;
        g_nrodoc = p_documento;
        g_valor = p_valor;
      },
      std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaRecebiveis() {
  return Executa({"ConsultarAntecipacao", "101", "CONSULTA ANTECIPAÇÃO DE RECEBÍVEIS", true, false},
                 {}, std::nullopt, [this](int) { g_valor = g_valordisp; });
}

int TfmPagviaBaseTrans::EfetuarTransacaoRecebiveis() {
  return Executa({"EfetuarAntecipacao", "300", "EFETUAR ANTECIPAÇÃO DE RECEBÍVEIS", true, false},
                 {}, std::nullopt);
}

int TfmPagviaBaseTrans::OperacaoCartao(const TDefOperacao &op, bool planoDoc,
                                       const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &p_valor) {
  return Executa(
      op, [&] { DefineCartaoValor(p_cartao, p_tipooper, p_valor, planoDoc); }, p_senha);
}

void TfmPagviaBaseTrans::DefineCartaoValor(const QString &p_cartao, const QString &p_tipooper,
                                           const QString &p_valor, bool planoDoc) {
  g_cartao = p_cartao;
  g_valor = p_valor;
  g_tipooper = p_tipooper;
  if (planoDoc)
    g_nrodoc = MontaDocumentoPlanoCpf();
}

// ----- cancellations

int TfmPagviaBaseTrans::CancelaVenda(const QString &p_tipotrans, const QString &p_desctrans,
                                     const QString &p_nrodoc, const QString &p_cartao,
                                     const QString &p_nsu_rede) {
  return Cancela({"CancelaVenda", p_tipotrans, p_desctrans, true, false}, p_nrodoc, p_nsu_rede,
                 [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::Cancela(const TDefOperacao &op, QString p_nrodoc, QString p_nsu_rede,
                                const std::function<void()> &prepara) {
  return Executa(
      op,
      [&] {
        g_nrodoc = p_nrodoc;
        g_nsu_rede = p_nsu_rede;
        prepara();
      },
      std::nullopt,
      [this](int r) {
        // the record VerificaDadosCancelamento found before the operation
        if (r == 0)
          MarcaTransacaoCancelada(g_recno);
      });
}

int TfmPagviaBaseTrans::CancelaVendaDebito(const QString &p_nrodoc, const QString &p_cartao,
                                           const QString &p_nsu_rede) {
  return CancelaVenda("400", "CANCELA VENDA DEBITO", p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaVendaVista(const QString &p_nrodoc, const QString &p_cartao,
                                          const QString &p_nsu_rede) {
  return CancelaVenda("401", "CANCELA VENDA A VISTA", p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaVendaParceladoLoja(const QString &p_nrodoc, const QString &p_cartao,
                                                  const QString &p_nsu_rede) {
  return CancelaVenda("402", "CANCELA VENDA PARCELADO LOJA", p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaVendaParceladoAdm(const QString &p_nrodoc, const QString &p_cartao,
                                                 const QString &p_nsu_rede) {
  return CancelaVenda("403", "CANCELA VENDA PARCELADO ADM", p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaVendaFrota(const QString &p_nrodoc, const QString &p_cartao,
                                          const QString &p_nsu_rede) {
  return CancelaVenda("411", "CANCELA VENDA FROTA", p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaVendaTipoTrans(const QString &p_tipotrans, const QString &p_nrodoc,
                                              const QString &p_cartao, const QString &p_nsu_rede) {
  using TCancela = int (TfmPagviaBaseTrans::*)(const QString &, const QString &, const QString &);
  static const QHash<QString, TCancela> porTipo = {
      {"200", &TfmPagviaBaseTrans::CancelaVendaDebito},
      {"201", &TfmPagviaBaseTrans::CancelaVendaVista},
      {"202", &TfmPagviaBaseTrans::CancelaVendaParceladoLoja},
      {"203", &TfmPagviaBaseTrans::CancelaVendaParceladoAdm},
      {"302", &TfmPagviaBaseTrans::CancelaVendaFrota},
  };
  const auto it = porTipo.constFind(p_tipotrans);
  if (it == porTipo.constEnd()) {
    return ResultadoLocal(kTextoTipoTransInvalido);
  }
  return (this->*it.value())(p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaSaque(const QString &p_tipotrans, const QString &p_nrodoc,
                                     const QString &p_cartao, const QString &p_nsu_rede) {
  if (p_tipotrans == QLatin1String("405"))
    return Cancela(
        {"CancelaSaqueCredito", p_tipotrans, "CANCELAMENTO DE SAQUE CREDITO", true, false},
        p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
  return Cancela({"CancelaSaqueDebito", p_tipotrans, "CANCELAMENTO DE SAQUE DEBITO", true, false},
                 p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaCreditoPessoal(const QString &p_nrodoc, const QString &p_cartao,
                                              const QString &p_nsu_rede) {
  return Cancela({"CancelaCreditoPessoal", "412", "CANCELAMENTO DE CREDITO PESSOAL", true, false},
                 p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaSolicitaRecargaPrePago(const QString &p_nrodoc,
                                                      const QString &p_cartao,
                                                      const QString &p_nsu_rede) {
  return Cancela({"CancelaSolicitaRecargaPrePago", "407", "CANCELAMENTO SOLICITA RECARGA PRE-PAGO",
                  true, false},
                 p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaResgateFidelidade(const QString &p_nrodoc, const QString &p_cartao,
                                                 const QString &p_nsu_rede) {
  return Cancela(
      {"CancelaResgateFidelidade", "410", "CANCELAMENTO RESGATE DE FIDELIDADE", true, false},
      p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaPagamentoConta(const QString &p_nrodoc, const QString &p_nrofatura,
                                              const QString &p_nsu_rede) {
  return Cancela({"CancelaPagamentoConta", "404", "CANCELA PAGAMENTO DE FATURA", true, false},
                 p_nrodoc, p_nsu_rede, [&] { g_nrofatura = p_nrofatura; });
}

// ----- upgrade information

int TfmPagviaBaseTrans::ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                                              QString &p_versao_host, QString &p_chave_cripto,
                                              QString &p_imagemb64) {
  LerConfiguracao();
  if (g_codloja.isEmpty() && g_senhaop.isEmpty() && g_terminal.isEmpty()) {
    TParametrosHost p;
    g_result = TLigacaoHost::ErroConfiguracaoAcesso(p);
    g_codresp = p.Valor("p_codresp");
    g_strresp = p.Valor("p_strresp");
    return g_result;
  }
  const QChar sep('#');
  const int result =
      Executa({"ConsultaVersaoUpgrade", "100", "CONSULTA DE INFO UPGRADE", false, false}, {},
              std::nullopt, [&](int r) {
                if (r != 0)
                  return;
                p_http_arquivo = ExtraiCampo(1, sep, g_strcupom);
                p_setup_pagvia = ExtraiCampo(2, sep, g_strcupom);
                p_versao_host = ExtraiCampo(3, sep, g_strcupom);
                p_chave_cripto = ExtraiCampo(4, sep, g_strcupom);
                g_versao_host = p_versao_host;
                g_chave_cripto = p_chave_cripto;
                p_imagemb64 = g_imagemb64;
              });
  // The announced addresses and port are taken only after the journal entry,
  // which records the address and port this request actually used.
  if (result == 0) {
    g_ip1 = ExtraiCampo(5, sep, g_strcupom);
    g_ip2 = ExtraiCampo(6, sep, g_strcupom);
    g_porta = ExtraiCampo(7, sep, g_strcupom);
  }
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

const QVector<TDefCampo> &TfmPagviaBaseTrans::CamposListaTrans() {
  using T = TTipoCampo;
  static const QVector<TDefCampo> campos = {
      {"NRO", T::Integer, 0},
      {"DATAHORA", T::DateTime, 0},
      {"DESCTRANS", T::String, 50},
      {"CREDENCIADO", T::String, 20},
      {"TERMINAL", T::String, 20},
      {"NSU", T::String, 20},
      {"NSU_REDE", T::String, 20},
      {"CARTAO", T::String, 20},
      {"VALOR", T::String, 20},
      {"PARCELA", T::String, 2},
      {"TIPOOPER", T::String, 1},
      {"TIPOTRANS", T::String, 3},
      {"CODRESP", T::String, 5},
      {"DESCRESP", T::String, 60},
      {"CUPOM", T::String, 999},
      {"RESULT", T::Integer, 0},
      {"ENVIO_DESFAZ", T::Integer, 0},
      {"SITUACAO", T::String, 1},
      {"CARTAO_MASCARA", T::String, 20},
      {"TRILHA2", T::String, 50},
      {"IP", T::String, 60},
      {"PORTA", T::String, 20},
  };
  return campos;
}

bool TfmPagviaBaseTrans::LerListaTransacao() {
  const bool ok = g_arquivoLista.Le(mdListaTrans);
  emit ListaTransAlterada();
  return ok;
}

bool TfmPagviaBaseTrans::GravarListaTransacao() {
  const bool ok = g_arquivoLista.Grava(mdListaTrans);
  emit ListaTransAlterada();
  return ok;
}

// A money movement the terminal sent and never journalled (it stopped during
// the call) is journalled now, unanswered, so the undo finds it.
void TfmPagviaBaseTrans::IncorporaPendente() {
  TDataSet pendente(CamposListaTrans());
  if (!g_arquivoLista.LePendente(pendente))
    return;
  pendente.First();
  const int iNsu = mdListaTrans.IndiceCampo("NSU");
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  bool journalled = false;
  for (int r = 0; r < mdListaTrans.RecordCount() && !journalled; ++r)
    journalled = mdListaTrans.Valor(r, iNsu) == pendente.ValorAtual(iNsu) &&
                 mdListaTrans.Valor(r, iTipo) == pendente.ValorAtual(iTipo);
  if (!journalled) {
    const int posicao = mdListaTrans.RecNo();
    mdListaTrans.Append();
    for (int c = 0; c < mdListaTrans.FieldCount(); ++c)
      mdListaTrans.DefineValorAtual(c, pendente.ValorAtual(c));
    SetCampoInt("NRO", mdListaTrans.RecordCount());
    mdListaTrans.Post();
    if (!GravarListaTransacao())
      return; // kept for the next start
    if (posicao > 0)
      mdListaTrans.SetRecNo(posicao);
  }
  g_arquivoLista.RemovePendente();
}

void TfmPagviaBaseTrans::SetCampoStr(const QString &campo, const QString &valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsString(SemControle(valor));
}

void TfmPagviaBaseTrans::SetCampoInt(const QString &campo, int valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsInteger(valor);
}

void TfmPagviaBaseTrans::SetCampoDataHora(const QString &campo, const QDateTime &valor) {
  if (mdListaTrans.TemCampo(campo))
    mdListaTrans.FieldByName(campo).SetAsDateTime(valor);
}

// The fields a request leaves in its record (all but NRO and DATAHORA).
void TfmPagviaBaseTrans::PreencheRegistro(const QString &tipotrans, const QString &desctrans,
                                          int result) {
  SetCampoStr("CREDENCIADO", g_codloja);
  SetCampoStr("TERMINAL", g_terminal);
  SetCampoStr("NSU", g_nsu);
  SetCampoStr("NSU_REDE", g_nsu_rede);
  SetCampoStr("DESCTRANS", desctrans);
  SetCampoStr("CARTAO", g_cartao);
  SetCampoStr("CARTAO_MASCARA", FormatCartaoMascara(g_cartao));
  SetCampoStr("VALOR", g_valor);
  SetCampoStr("PARCELA", g_parcela);
  SetCampoStr("TIPOOPER", g_tipooper);
  SetCampoStr("TIPOTRANS", tipotrans);
  SetCampoStr("CODRESP", g_codresp);
  SetCampoStr("DESCRESP", g_strresp);
  SetCampoStr("CUPOM", g_strcupom);
  // track 2 never outlives the request: the field stays in the file, empty
  SetCampoStr("TRILHA2", QString());
  SetCampoInt("RESULT", result);
  SetCampoInt("ENVIO_DESFAZ", 0);
  const QString ip = g_ligacao->g_ip;
  SetCampoStr(
      "IP", (!ip.isEmpty() && ip == g_ip2 ? QStringLiteral("IP2:") : QStringLiteral("IP1:")) + ip);
  SetCampoStr("PORTA", g_porta);
  SetCampoStr("SITUACAO", Situacao(tipotrans, result));
}

void TfmPagviaBaseTrans::PreRegistraTransacao(const QString &tipotrans, const QString &desctrans) {
  const int posicao = mdListaTrans.RecNo();
  mdListaTrans.Append();
  SetCampoInt("NRO", mdListaTrans.RecordCount());
  SetCampoDataHora("DATAHORA", Agora());
  PreencheRegistro(tipotrans, desctrans, -1);
  mdListaTrans.Post();
  g_registroPrevio = mdListaTrans.RecNo() - 1;
  g_arquivoLista.GravaPendente(mdListaTrans, g_registroPrevio);
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
}

void TfmPagviaBaseTrans::RegistraTransacao(const QString &tipotrans, const QString &desctrans,
                                           int result) {
  const int posicao = mdListaTrans.RecNo();
  if (g_registroPrevio >= 0 && g_registroPrevio < mdListaTrans.RecordCount()) {
    // completes the record written before the call
    mdListaTrans.SetRecNo(g_registroPrevio + 1);
    mdListaTrans.Edit();
  } else {
    mdListaTrans.Append();
    SetCampoInt("NRO", mdListaTrans.RecordCount());
    SetCampoDataHora("DATAHORA", Agora());
  }
  const bool pendente = g_registroPrevio >= 0;
  g_registroPrevio = -1;
  PreencheRegistro(tipotrans, desctrans, result);
  mdListaTrans.Post();
  // the pending copy goes only once the journal holds the answer
  if (GravarListaTransacao() && pendente)
    g_arquivoLista.RemovePendente();
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
  CursorEspera(false);
}

bool TfmPagviaBaseTrans::LocalizaTransacaoDesfazer(int &recno, QString &tipotrans, QString &codloja,
                                                   QString &terminal, QString &nsu,
                                                   QString &nsu_rede, QString &cartao) {
  const int iResult = mdListaTrans.IndiceCampo("RESULT");
  const int iEnvio = mdListaTrans.IndiceCampo("ENVIO_DESFAZ");
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  for (int r = 0; r < mdListaTrans.RecordCount(); ++r) {
    const QString tipo = mdListaTrans.Valor(r, iTipo).toString();
    if (mdListaTrans.Valor(r, iResult).toInt() != -1 ||
        mdListaTrans.Valor(r, iEnvio).toInt() != 0 || !TabelaDesfazimento().contains(tipo))
      continue;
    auto valor = [&](const char *campo) {
      return mdListaTrans.Valor(r, mdListaTrans.IndiceCampo(QLatin1String(campo))).toString();
    };
    recno = r + 1;
    tipotrans = tipo;
    codloja = g_transp_codloja = valor("CREDENCIADO");
    terminal = g_transp_terminal = valor("TERMINAL");
    nsu = g_transp_nsu = valor("NSU");
    nsu_rede = g_transp_nsu_rede = valor("NSU_REDE");
    cartao = g_transp_cartao = valor("CARTAO");
    return true;
  }
  return false;
}

int TfmPagviaBaseTrans::EnviaDesfazimentoPendente() {
  int recno = 0;
  QString tipo, codloja, terminal, nsu, nsu_rede, cartao;
  if (!LocalizaTransacaoDesfazer(recno, tipo, codloja, terminal, nsu, nsu_rede, cartao))
    return 0;
  const TDesfazimento desfaz = TabelaDesfazimento().value(tipo);
  LimpaListasHost();
  IniciaTransacao();
  // The undo names the record's own store, terminal and card as journalled
  // (the card in clear, not as the session's token).
  const int result = ChamaHost(desfaz.host, {{"p_codestab", codloja},
                                             {"p_terminal", terminal},
                                             {"p_cartao", cartao},
                                             {"p_nsu_rx", desfaz.nsuRede ? nsu_rede : nsu}});
  if (result == 0)
    MarcaDesfazEnviado(recno);
  RegistraTransacao(kTipoDesfazimento, desfaz.descricao, result);
  return result;
}

void TfmPagviaBaseTrans::MarcaDesfazEnviado(int recno) {
  if (recno < 1 || recno > mdListaTrans.RecordCount())
    return;
  mdListaTrans.SetRecNo(recno);
  mdListaTrans.Edit();
  SetCampoInt("ENVIO_DESFAZ", 1);
  SetCampoStr("SITUACAO", QStringLiteral("N"));
  mdListaTrans.Post();
  g_arquivoLista.Alterado(recno - 1);
}

void TfmPagviaBaseTrans::MarcaTransacaoCancelada(int recno) {
  if (recno < 1 || recno > mdListaTrans.RecordCount())
    return;
  mdListaTrans.SetRecNo(recno);
  mdListaTrans.Edit();
  SetCampoStr("SITUACAO", QStringLiteral("C"));
  mdListaTrans.Post();
  g_arquivoLista.Alterado(recno - 1);
}

bool TfmPagviaBaseTrans::VerificaDadosCancelamento() {
  const int posicao = mdListaTrans.RecNo();
  bool achou = false;
  for (mdListaTrans.First(); !mdListaTrans.Eof(); mdListaTrans.Next()) {
    auto campo = [this](const char *nome) { return mdListaTrans.FieldByName(QLatin1String(nome)); };
    g_tipotrans = campo("TIPOTRANS").AsString();
    g_nsu_rede = campo("NSU_REDE").AsString();
    g_valor = campo("VALOR").AsString();
    g_recno = mdListaTrans.RecNo();
    QString cartao = campo("CARTAO").AsString();
    // sales and bill payments are found by their NSU alone
    static const QStringList semCartao = {"200", "201", "202", "203", "204"};
    if (semCartao.contains(g_tipotrans) || (!g_nrodoc.isEmpty() && g_cartao.isEmpty()))
      cartao.clear();
    if (campo("RESULT").AsInteger() == 0 && !campo("RESULT").IsNull() &&
        campo("NSU").AsString() == g_nrodoc && (cartao.isEmpty() || cartao == g_cartao) &&
        campo("SITUACAO").AsString() != QLatin1String("C") && TipoCancelavel(g_tipotrans)) {
      achou = true;
      break;
    }
  }
  if (posicao > 0)
    mdListaTrans.SetRecNo(posicao);
  return achou;
}

bool TfmPagviaBaseTrans::VerificaAbertura() {
  const int iTipo = mdListaTrans.IndiceCampo("TIPOTRANS");
  const int iResult = mdListaTrans.IndiceCampo("RESULT");
  for (int r = 0; r < mdListaTrans.RecordCount(); ++r)
    if (mdListaTrans.Valor(r, iTipo).toString() == QLatin1String("000") &&
        !mdListaTrans.Valor(r, iResult).isNull() && mdListaTrans.Valor(r, iResult).toInt() == 0)
      return true;
  return false;
}

void TfmPagviaBaseTrans::LimparListaTransacao() {
  // the pending copy goes durably first: the journal no longer vouches for it
  g_arquivoLista.EsvaziaPendente();
  DataSetTexto::InicializaClientDataSet(mdListaTrans);
  g_arquivoLista.Reinicia();
  g_registroPrevio = -1;
  GravarListaTransacao();
}

void TfmPagviaBaseTrans::FinalizaForm() {
  g_formclose = true;
}
