// The one table of host operations, built family by family: every member of a
// family has the family's parameter list, its own extra parameters inserted
// where the family puts them.
#include "host/HostPagviaServ.h"

namespace {

// Builds an input parameter: it is sent with its value and never read back from the answer. The
// names are ASCII literals, so fromLatin1 gives them unchanged.
TParamHost E(const char *nome) {
  return {QString::fromLatin1(nome), TDirecaoParam::Entrada, TTipoLista::Nenhuma};
}
// Builds a plain text in/out parameter: it is sent with the value held in TParametrosHost, and on
// success that value is replaced by the answer's.
TParamHost ES(const char *nome) {
  return {QString::fromLatin1(nome), TDirecaoParam::EntradaSaida, TTipoLista::Nenhuma};
}
// Builds a list parameter, always in/out. Its TTipoLista chooses which array of TParametrosHost is
// written and read back.
TParamHost L(const char *nome, TTipoLista tipo) {
  return {QString::fromLatin1(nome), TDirecaoParam::EntradaSaida, tipo};
}

using Lista = QVector<TParamHost>;

// Every family below starts with these four access inputs. Only EchoTest, built by hand, leaves
// out p_chave_acesso and p_senha_pagvia.
const Lista kCabeca = {E("p_chave_acesso"), E("p_codestab"), E("p_senha_pagvia"), E("p_terminal")};
const Lista kDataHora = {E("p_nsu"), E("p_datatr"), E("p_horatr")};
// Because parametros is in wire order, the response trio always follows the inputs. kRespostaCupom
// appends the receipt text after p_nsu_rede.
const Lista kResposta = {ES("p_codresp"), ES("p_strresp"), ES("p_nsu_rede")};
const Lista kRespostaCupom = kResposta + Lista{ES("p_strcupom")};

// Frame family: head, NSU, date, time, response, the member's results.
TOperacaoHost Quadro(const char *nome, const Lista &resultados) {
  // For example, Fechamento gets 4 head + 3 NSU/date/time + 3 response + p_strcupom = 11
  // parameters, with p_strcupom last.
  return {QString::fromLatin1(nome), kCabeca + kDataHora + kResposta + resultados};
}

// Query family: head, inputs, NSU, date, time, trailing inputs, response, results.
TOperacaoHost Consulta(const char *nome, const Lista &antes, const Lista &depois,
                       const Lista &resultados) {
  // For example, ConsultaPlanoCompraCartao gets the head, then p_cartao and p_valor, then
  // NSU/date/time, then p_parcela and p_tipoproc, then the response trio, and last
  // p_lista_planocompra.
  return {QString::fromLatin1(nome), kCabeca + antes + kDataHora + depois + kResposta + resultados};
}

// Card transaction family.
TOperacaoHost Cartao(const char *nome, const Lista &extras) {
  // The member's extras go between the security inputs and the response. For example,
  // VendaParceladoLoja puts p_parcela then p_documento there: 4+3+3+3+2+4 = 19 parameters.
  return {QString::fromLatin1(nome),
          kCabeca + Lista{E("p_cartao"), E("p_codprod"), E("p_valor")} + kDataHora +
              Lista{E("p_trilha2"), E("p_senha"), E("p_cvc")} + extras + kRespostaCupom};
}

// Members with their own inputs between the head and the response (shorter
// card members, payments).
TOperacaoHost Proprio(const char *nome, const Lista &entradas) {
  // Nothing is added between the head and the response, so entradas must carry kDataHora itself
  // wherever the member sends NSU, date and time.
  return {QString::fromLatin1(nome), kCabeca + entradas + kRespostaCupom};
}

// Cancellation and undo families; the booklet members carry no card.
TOperacaoHost Estorno(const char *nome, const char *nsuref, bool comCartao) {
  // Starts from a copy of the head, so kCabeca itself is never changed. The reference NSU input
  // comes after date and time and before the response with receipt.
  Lista l = kCabeca;
  if (comCartao)
    l += E("p_cartao");
  return {QString::fromLatin1(nome), l + kDataHora + Lista{E(nsuref)} + kRespostaCupom};
}

// The append order below is the slot order that Operacoes returns: 65 entries, from EchoTest first
// to ConsultaVersaoUpgrade last.
QVector<TOperacaoHost> MontaOperacoes() {
  const Lista parcela = {E("p_parcela")};
  const Lista documento = {E("p_documento")};
  const Lista parcelaDocumento = {E("p_parcela"), E("p_documento")};
  const Lista inicioCartao = {E("p_cartao"), E("p_valor")};
  const Lista trilhaSenhaCvc = {E("p_trilha2"), E("p_senha"), E("p_cvc")};
  // Prepaid top-ups take no PIN or CVC. CPF and expiry follow track 2 instead.
  const Lista recargaPrePago = Lista{E("p_cartao"), E("p_codprod"), E("p_valor")} + kDataHora +
                               Lista{E("p_trilha2"), E("p_cpf"), E("p_vencimento")};
  // Phone top-ups keep the full card security (track 2, PIN, CVC) and then add the area code,
  // number, operator and product.
  const Lista recargaCelular =
      inicioCartao + kDataHora + trilhaSenhaCvc +
      Lista{E("p_reccel_ddd"), E("p_reccel_celular"), E("p_reccel_codoper"), E("p_reccel_codprod")};

  QVector<TOperacaoHost> ops;
  // EchoTest answers only a code and a text: no p_nsu_rede and no receipt.
  ops << TOperacaoHost{QStringLiteral("EchoTest"),
                       {E("p_codestab"), E("p_terminal"), ES("p_codresp"), ES("p_strresp")}};
  // Opening is the only member that returns the list of phone operators with their products.
  ops << Quadro("Abertura", {ES("p_dados_mens"), ES("p_strcupom"),
                             L("p_lista_operrecargacel", TTipoLista::OperRecargacel)});
  ops << Quadro("Fechamento", {ES("p_strcupom")});
  ops << Consulta("ConsultaCartao", {E("p_cartao")}, {},
                  {L("p_lista_dadoscartao", TTipoLista::DadosCartao)});
  ops << Consulta("ConsultaCpf", {E("p_cpf")}, {}, {L("p_lista_dadoscpf", TTipoLista::DadosCpf)});
  ops << Consulta("ConsultaPlanoCompraCartao", {E("p_cartao"), E("p_valor")},
                  {E("p_parcela"), E("p_tipoproc")},
                  {L("p_lista_planocompra", TTipoLista::PlanoCompra)});
  ops << Consulta("ConsultaSaldoCredito", {E("p_cartao"), E("p_codprod")},
                  {E("p_trilha2"), E("p_senha")}, {ES("p_strcupom")});
  ops << Consulta("ConsultaSaldoDebito", {E("p_cartao"), E("p_codprod")},
                  {E("p_trilha2"), E("p_senha")}, {ES("p_strcupom")});
  ops << Consulta("ConsultaFatura", {E("p_cpfcartao")}, {}, {ES("p_strcupom")});
  ops << Consulta(
      "ConsultaValoresFatura", {E("p_nrofatura")}, {},
      {ES("p_valortotal"), ES("p_valoratual"), ES("p_valordescjuros"), ES("p_tipo_fatura")});
  ops << Consulta("ConsultaDividasCpf", {E("p_cpf")}, {},
                  {ES("p_strcupom"), L("p_lista_dividas", TTipoLista::Dividas)});
  ops << Cartao("SimulacaoSaqueCredito", parcela);
  ops << Cartao("SimulacaoSaqueDebito", parcela);
  ops << Cartao("SimulacaoVendaDebito", documento);
  ops << Cartao("SimulacaoVendaVista", documento);
  ops << Cartao("SimulacaoVendaParceladoLoja", parcelaDocumento);
  ops << Cartao("SimulacaoVendaParceladoAdm", parcelaDocumento);
  ops << Cartao("SimulacaoCreditoPessoal", parcela);
  ops << Cartao("VendaFrota", {E("p_dadosveiculo")});
  ops << Cartao("VendaDebito", documento);
  ops << Cartao("VendaVista", documento);
  ops << Cartao("VendaParceladoLoja", parcelaDocumento);
  ops << Cartao("VendaParceladoAdm", parcelaDocumento);
  ops << Cartao("SaqueCredito", parcela);
  ops << Cartao("SaqueDebito", parcela);
  ops << Proprio("PagamentoConta",
                 inicioCartao + kDataHora + Lista{E("p_trilha2"), E("p_senha"), E("p_documento")});
  ops << Proprio("PagamentoCarne",
                 Lista{E("p_valor")} + kDataHora + Lista{E("p_nro_carne"), E("p_documento")});
  ops << Proprio("ResgateFidelidade", inicioCartao + kDataHora + trilhaSenhaCvc + documento);
  ops << Cartao("CreditoPessoal", parcela);
  // Cancellations name the transaction with p_nsu_rederx, and these five members carry the card.
  for (const char *nome : {"CancelaVenda", "CancelaVendaCredito", "CancelaSaqueCredito",
                           "CancelaSaqueDebito", "CancelaPagamentoConta"})
    ops << Estorno(nome, "p_nsu_rederx", true);
  // The booklet payment has no card, so its cancellation and undos are built with comCartao false.
  ops << Estorno("CancelaPagamentoCarne", "p_nsu_rederx", false);
  for (const char *nome :
       {"CancelaSolicitaRecargaPrePago", "CancelaResgateFidelidade", "CancelaCreditoPessoal"})
    ops << Estorno(nome, "p_nsu_rederx", true);
  // The undo family names the transaction with p_nsu_rx instead of p_nsu_rederx. Otherwise it has
  // the same shape as the cancellations.
  for (const char *nome :
       {"DesfazVendaFrota", "DesfazVendaDebito", "DesfazVendaVista", "DesfazVendaParceladoLoja",
        "DesfazVendaParceladoAdm", "DesfazSaqueCredito", "DesfazSaqueDebito",
        "DesfazPagamentoConta", "DesfazSolicitaRecargaPrePago", "DesfazResgateFidelidade",
        "DesfazCreditoPessoal", "DesfazCancelaVenda", "DesfazCancelaSaqueCredito",
        "DesfazCancelaSaqueDebito", "DesfazCancelaPagamentoConta",
        "DesfazCancelaSolicitaRecargaPrePago", "DesfazCancelaResgateFidelidade",
        "DesfazCancelaCreditoPessoal"})
    ops << Estorno(nome, "p_nsu_rx", true);
  ops << Estorno("DesfazPagamentoCarne", "p_nsu_rx", false);
  ops << Estorno("DesfazCancelaPagamentoCarne", "p_nsu_rx", false);
  // The debit and credit top-ups share one parameter list and differ only by name. The same holds
  // for the two prepaid members.
  ops << Proprio("RecargaCelularDebito", recargaCelular);
  ops << Proprio("RecargaCelularCredito", recargaCelular);
  ops << Proprio("RecargaPrePago", recargaPrePago);
  ops << Proprio("SolicitaRecargaPrePago", recargaPrePago);
  ops << Quadro("ConsultarAntecipacao", {ES("p_datadisp"), ES("p_valordisp"), ES("p_strcupom")});
  ops << Quadro("EfetuarAntecipacao", {ES("p_id_atecipacao"), ES("p_strcupom")});
  ops << Quadro("ConsultaVersaoUpgrade", {ES("p_strcupom"), ES("p_imagemb64")});
  return ops;
}

} // namespace

// The table is built on the first call (a function-local static) and lives until the program ends,
// so the references and pointers handed out stay valid.
const QVector<TOperacaoHost> &HostPagviaServ::Operacoes() {
  static const QVector<TOperacaoHost> ops = MontaOperacoes();
  return ops;
}

const TOperacaoHost *HostPagviaServ::BuscaOperacao(const QString &nome) {
  // The name-to-slot index is built once from the table. If a name appeared twice, QHash::insert
  // would keep the last slot.
  static const QHash<QString, int> indice = [] {
    QHash<QString, int> h;
    const auto &ops = Operacoes();
    for (int i = 0; i < ops.size(); ++i)
      h.insert(ops[i].nome, i);
    return h;
  }();
  const auto it = indice.constFind(nome);
  // The lookup is an exact, case-sensitive match. A hit returns a pointer into the static table,
  // never a copy.
  return it == indice.constEnd() ? nullptr : &Operacoes()[*it];
}

// Nenhuma, a plain text parameter, has no schema name and yields an empty string.
QString HostPagviaServ::NomeArray(TTipoLista tipo) {
  switch (tipo) {
  case TTipoLista::DadosCartao:
    return QStringLiteral("ArrayOfListaDadosCartao");
  case TTipoLista::DadosCpf:
    return QStringLiteral("ArrayOfListaDadosCpf");
  case TTipoLista::PlanoCompra:
    return QStringLiteral("ArrayOfListaPlanoCompra");
  case TTipoLista::Dividas:
    return QStringLiteral("ArrayOfListaDividas");
  case TTipoLista::OperRecargacel:
    return QStringLiteral("ArrayOfListaOperRecargacel");
  case TTipoLista::Nenhuma:
    break;
  }
  return {};
}

QString HostPagviaServ::NomeItem(TTipoLista tipo) {
  const QString a = NomeArray(tipo);
  // mid(7) drops the 7 characters of "ArrayOf": "ArrayOfListaDividas" becomes "TRemListaDividas".
  // An empty array name stays empty.
  return a.isEmpty() ? QString() : QStringLiteral("TRem") + a.mid(7);
}

void TRemListaOperRecargacel::SetLengthListaProdOperCelular(int tamanho) {
  // A negative length gives an empty array. Resizing keeps the items up to the new length, but the
  // fill position goes back to 0, so later additions overwrite from the first slot.
  ListaProdOperCelular.resize(qMax(0, tamanho));
  g_posprod = 0;
}

bool TRemListaOperRecargacel::AdicionaProdOperCelular(const TRemListaProdOperCelular &prod) {
  // Once the array is full, further products are refused rather than growing it.
  if (g_posprod >= ListaProdOperCelular.size())
    return false;
  ListaProdOperCelular[g_posprod++] = prod;
  return true;
}
