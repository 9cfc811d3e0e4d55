/*
 * Each host operation of the terminal is run by looking up its row in CatalogoOperacoes and
 * passing it to Executa with a preparation step, an optional password and sometimes a follow-up.
 * The preparation step writes the session fields (card, value, type, document and so on) that the
 * row's request reads, and the follow-up is called with the result. Card operations share
 * OperacaoCartao and DefineCartaoValor, which also rebuild g_nrodoc when the row's planoDoc flag
 * is set. Cancellations go through the two Cancela overloads, which store document and network NSU
 * and, on result 0, mark the journal record g_recno cancelled. EchoTest calls the host link
 * directly, bypassing the catalogue, and ConsultaVersaoUpgrade splits a '#'-separated answer into
 * its outputs and the session's host addresses.
 */
#include "host/TfmPagviaBaseTrans.h"

// The catalogue: one function per host operation of the terminal, each a row
// of the request table (host/CatalogoOperacoes) with the arguments it stores,
// run by Executa; the cancellations through Cancela.
#include "host/CatalogoOperacoes.h"

int TfmPagviaBaseTrans::AberturaTerminal() {
  // An empty preparation and std::nullopt as password: nothing is stored before the call and no
  // password is passed.
  return Executa(CatalogoOperacoes::Linha("AberturaTerminal"), {}, std::nullopt);
}

int TfmPagviaBaseTrans::FechamentoTerminal() {
  return Executa(CatalogoOperacoes::Linha("FechamentoTerminal"), {}, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaProdutoCartao(const QString &p_cartao) {
  // The follow-up ignores the int it receives, so MontaDadosCupomProdutoCartao runs on whatever
  // result Executa hands it.
  return Executa(
      CatalogoOperacoes::Linha("ConsultaListaProdutoCartao"), [&] { g_cartao = p_cartao; },
      std::nullopt, [this](int) { MontaDadosCupomProdutoCartao(); });
}

int TfmPagviaBaseTrans::ConsultaListaCartaoCpf(const QString &p_cpf) {
  return Executa(
      CatalogoOperacoes::Linha("ConsultaListaCartaoCpf"), [&] { g_cpf = p_cpf; }, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaPlanoCompra() {
  return Executa(CatalogoOperacoes::Linha("ConsultaListaPlanoCompra"), {}, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaListaDividasCpf() {
  return Executa(CatalogoOperacoes::Linha("ConsultaListaDividasCpf"), {}, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaSaldoCartao(const QString &p_cartao, const QString &p_tipooper,
                                            const QString &p_senha) {
  // Only the exact codes "C" and "D" pick a row; any other code, lowercase "c" or the empty one
  // included, ends at the check below with a local result and no host call.
  const char *variante = p_tipooper == QLatin1String("C")   ? "ConsultaSaldoCredito"
                         : p_tipooper == QLatin1String("D") ? "ConsultaSaldoDebito"
                                                            : nullptr;
  if (!variante)
    return ResultadoLocal(kTextoTipoOperInvalido);
  // Unlike the consultations above, the password goes as the third argument, so the row's request
  // receives it.
  return Executa(
      CatalogoOperacoes::Linha(variante),
      [&] {
        g_cartao = p_cartao;
        g_tipooper = p_tipooper;
      },
      p_senha);
}

int TfmPagviaBaseTrans::ConsultaDadosFatura(const QString &p_cartao) {
  return Executa(
      CatalogoOperacoes::Linha("ConsultaDadosFatura"), [&] { g_cartao = p_cartao; }, std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaValoresFatura(const QString &p_nrofatura) {
  return Executa(
      CatalogoOperacoes::Linha("ConsultaValoresFatura"), [&] { g_nrofatura = p_nrofatura; },
      std::nullopt);
}

int TfmPagviaBaseTrans::SimulacaoSaque(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &p_valor) {
  // Anything other than "C" selects the debit simulation: "D", "" and "X" all give
  // SimulacaoSaqueDebito, while p_tipooper is still stored exactly as given.
  return OperacaoCartao(p_tipooper == QLatin1String("C") ? "SimulacaoSaqueCredito"
                                                         : "SimulacaoSaqueDebito",
                        p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoCreditoPessoal(const QString &p_cartao, const QString &p_tipooper,
                                                const QString &p_senha, const QString &p_valor) {
  // The remaining card operations differ only by row name; the type code is stored as given and
  // does not change the row.
  return OperacaoCartao("SimulacaoCreditoPessoal", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaDebito(const QString &p_cartao, const QString &p_tipooper,
                                             const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("SimulacaoVendaDebito", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaVista(const QString &p_cartao, const QString &p_tipooper,
                                            const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("SimulacaoVendaVista", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaParceladoLoja(const QString &p_cartao,
                                                    const QString &p_tipooper,
                                                    const QString &p_senha,
                                                    const QString &p_valor) {
  return OperacaoCartao("SimulacaoVendaParceladoLoja", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SimulacaoVendaParceladoAdm(const QString &p_cartao,
                                                   const QString &p_tipooper,
                                                   const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("SimulacaoVendaParceladoAdm", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaDebito(const QString &p_cartao, const QString &p_tipooper,
                                    const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("VendaDebito", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaVista(const QString &p_cartao, const QString &p_tipooper,
                                   const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("VendaVista", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaParceladoLoja(const QString &p_cartao, const QString &p_tipooper,
                                           const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("VendaParceladoLoja", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaParceladoAdm(const QString &p_cartao, const QString &p_tipooper,
                                          const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("VendaParceladoAdm", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::VendaFrota(const QString &p_cartao, const QString &p_tipooper,
                                   const QString &p_senha, const QString &p_valor,
                                   const QString &p_dadosveiculo) {
  // The extra step runs after DefineCartaoValor, so the vehicle data is stored together with card,
  // value and type before the request.
  return OperacaoCartao("VendaFrota", p_cartao, p_tipooper, p_senha, p_valor,
                        [&] { g_dadosveiculo = p_dadosveiculo; });
}

int TfmPagviaBaseTrans::Saque(const QString &p_cartao, const QString &p_tipooper,
                              const QString &p_senha, const QString &p_valor) {
  // Unlike SimulacaoSaque, an empty type counts as credit: "" and "C" give SaqueCredito, while "D"
  // or "X" give SaqueDebito.
  const bool credito = p_tipooper.isEmpty() || p_tipooper == QLatin1String("C");
  return OperacaoCartao(credito ? "SaqueCredito" : "SaqueDebito", p_cartao, p_tipooper, p_senha,
                        p_valor);
}

int TfmPagviaBaseTrans::CreditoPessoal(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("CreditoPessoal", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::ResgateFidelidade(const QString &p_cartao, const QString &p_tipooper,
                                          const QString &p_senha, const QString &p_valor) {
  return OperacaoCartao("ResgateFidelidade", p_cartao, p_tipooper, p_senha, p_valor);
}

int TfmPagviaBaseTrans::SolicitaRecargaPrePago(const QString &p_cartao, const QString &p_tipooper,
                                               const QString &p_valor) {
  // planoDoc is passed as false here, so g_nrodoc is never rebuilt for this operation whatever the
  // row holds, and no password is sent.
  return Executa(
      CatalogoOperacoes::Linha("SolicitaRecargaPrePago"),
      [&] { DefineCartaoValor(p_cartao, p_tipooper, p_valor, false); }, std::nullopt);
}

int TfmPagviaBaseTrans::RecargaCelular(const QString &p_cartao, const QString &p_tipooper,
                                       const QString &p_senha, const QString &) {
  // Same exact "C"/"D" check as ConsultaSaldoCartao; any other type returns the local invalid-type
  // result without a host call.
  const char *variante = p_tipooper == QLatin1String("C")   ? "RecargaCelularCredito"
                         : p_tipooper == QLatin1String("D") ? "RecargaCelularDebito"
                                                            : nullptr;
  if (!variante)
    return ResultadoLocal(kTextoTipoOperInvalido);
  return Executa(
      CatalogoOperacoes::Linha(variante),
      [&] {
        g_tipooper = p_tipooper;
        g_cartao = p_cartao;
        // The phone and recharge fields are filled by GetDadosRecargacel inside the preparation,
        // after type and card are stored, not taken from the arguments.
        GetDadosRecargacel(g_ddd, g_fone, g_codoper, g_codprodrecarga, g_valorrecarga);
      },
      p_senha);
}

int TfmPagviaBaseTrans::PagamentoConta(const QString &p_nrofatura, const QString &p_cpfcnpjcartao,
                                       const QString &p_valor) {
  // Bill payment carries no card and no password; only invoice number, document and value are
  // stored.
  return Executa(
      CatalogoOperacoes::Linha("PagamentoConta"),
      [&] {
        g_nrofatura = p_nrofatura;
        g_cpfcnpjcartao = p_cpfcnpjcartao;
        g_valor = p_valor;
      },
      std::nullopt);
}

int TfmPagviaBaseTrans::PagamentoCarne(const QString &p_nro_carne, const QString &p_documento,
                                       const QString &p_valor) {
  // Carnê payment reuses g_nrodoc and g_valor for the document and the amount; no card and no
  // password.
  return Executa(
      CatalogoOperacoes::Linha("PagamentoCarne"),
      [&] {
        g_nrocarne = p_nro_carne;
        g_nrodoc = p_documento;
        g_valor = p_valor;
      },
      std::nullopt);
}

int TfmPagviaBaseTrans::ConsultaRecebiveis() {
  // The follow-up copies g_valordisp into g_valor on any result, so the session's value afterwards
  // is the available amount the query left.
  return Executa(CatalogoOperacoes::Linha("ConsultaRecebiveis"), {}, std::nullopt,
                 [this](int) { g_valor = g_valordisp; });
}

int TfmPagviaBaseTrans::EfetuarTransacaoRecebiveis() {
  return Executa(CatalogoOperacoes::Linha("EfetuarTransacaoRecebiveis"), {}, std::nullopt);
}

// The row is looked up once so that Executa and the preparation's planoDoc test read the same row;
// the extra step mais is optional and an empty std::function is skipped.
int TfmPagviaBaseTrans::OperacaoCartao(const char *nome, const QString &p_cartao,
                                       const QString &p_tipooper, const QString &p_senha,
                                       const QString &p_valor, const std::function<void()> &mais) {
  const TLinhaCatalogo &op = CatalogoOperacoes::Linha(nome);
  return Executa(
      op,
      [&] {
        DefineCartaoValor(p_cartao, p_tipooper, p_valor, op.planoDoc);
        if (mais)
          mais();
      },
      p_senha);
}

// Card, value and type are stored first, so MontaDocumentoPlanoCpf runs with the new values
// already in place when planoDoc asks for the document.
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
  // The sale cancellations of the table; another type code is journalled as
  // given, undone like the sale cancellations' own.
  const TLinhaCatalogo *op =
      CatalogoOperacoes::LinhaDoHost(QStringLiteral("CancelaVenda"), p_tipotrans);
  // LinhaDoHost yields null when no sale-cancellation row carries p_tipotrans; the
  // CancelaVendaDebito row is then run with the caller's code and description.
  return Cancela(op ? *op : CatalogoOperacoes::Linha("CancelaVendaDebito"), p_tipotrans,
                 p_desctrans, p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

// Document and network NSU are stored before the caller's prepara, which is called unconditionally
// and so must hold a callable; a nonzero result leaves the journal record untouched.
int TfmPagviaBaseTrans::Cancela(const TLinhaCatalogo &op, const QString &tipotrans,
                                const QString &desctrans, QString p_nrodoc, QString p_nsu_rede,
                                const std::function<void()> &prepara) {
  return Executa(
      op, tipotrans, desctrans,
      [&] {
        g_nrodoc = p_nrodoc;
        g_nsu_rede = p_nsu_rede;
        prepara();
      },
      std::nullopt,
      [this](int r) {
        // the record VerificaDadosCancelamento found before the operation
        if (r == 0)
          g_diario->MarcaCancelada(g_recno);
      });
}

// This overload journals the row's own type code and description, converted from the row's UTF-8
// text.
int TfmPagviaBaseTrans::Cancela(const char *nome, const QString &p_nrodoc,
                                const QString &p_nsu_rede, const std::function<void()> &prepara) {
  const TLinhaCatalogo &op = CatalogoOperacoes::Linha(nome);
  return Cancela(op, QString::fromUtf8(op.tipotrans), QString::fromUtf8(op.desctrans), p_nrodoc,
                 p_nsu_rede, prepara);
}

int TfmPagviaBaseTrans::CancelaVendaDebito(const QString &p_nrodoc, const QString &p_cartao,
                                           const QString &p_nsu_rede) {
  return Cancela("CancelaVendaDebito", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaVendaVista(const QString &p_nrodoc, const QString &p_cartao,
                                          const QString &p_nsu_rede) {
  return Cancela("CancelaVendaVista", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaVendaParceladoLoja(const QString &p_nrodoc, const QString &p_cartao,
                                                  const QString &p_nsu_rede) {
  return Cancela("CancelaVendaParceladoLoja", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaVendaParceladoAdm(const QString &p_nrodoc, const QString &p_cartao,
                                                 const QString &p_nsu_rede) {
  return Cancela("CancelaVendaParceladoAdm", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaVendaFrota(const QString &p_nrodoc, const QString &p_cartao,
                                          const QString &p_nsu_rede) {
  return Cancela("CancelaVendaFrota", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaVendaTipoTrans(const QString &p_tipotrans, const QString &p_nrodoc,
                                              const QString &p_cartao, const QString &p_nsu_rede) {
  using TCancela = int (TfmPagviaBaseTrans::*)(const QString &, const QString &, const QString &);
  // Maps each sale type code to its cancellation method. Example: "202" runs
  // CancelaVendaParceladoLoja, while "405" is not found and gives the local invalid-type result.
  // Unlike CancelaVenda, the row's own code is journalled, not p_tipotrans.
  static const QHash<QString, TCancela> porTipo = {
      {"200", &TfmPagviaBaseTrans::CancelaVendaDebito},
      {"201", &TfmPagviaBaseTrans::CancelaVendaVista},
      {"202", &TfmPagviaBaseTrans::CancelaVendaParceladoLoja},
      {"203", &TfmPagviaBaseTrans::CancelaVendaParceladoAdm},
      {"302", &TfmPagviaBaseTrans::CancelaVendaFrota},
  };
  const auto it = porTipo.constFind(p_tipotrans);
  if (it == porTipo.constEnd())
    return ResultadoLocal(kTextoTipoTransInvalido);
  // Calls the selected member function on this object with the same three arguments.
  return (this->*it.value())(p_nrodoc, p_cartao, p_nsu_rede);
}

int TfmPagviaBaseTrans::CancelaSaque(const QString &p_tipotrans, const QString &p_nrodoc,
                                     const QString &p_cartao, const QString &p_nsu_rede) {
  // "405" selects the credit withdrawal cancellation and any other code selects the debit one; the
  // caller's code is journalled, but the description comes from the chosen row.
  const TLinhaCatalogo &op = CatalogoOperacoes::Linha(
      p_tipotrans == QLatin1String("405") ? "CancelaSaqueCredito" : "CancelaSaqueDebito");
  return Cancela(op, p_tipotrans, QString::fromUtf8(op.desctrans), p_nrodoc, p_nsu_rede,
                 [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaCreditoPessoal(const QString &p_nrodoc, const QString &p_cartao,
                                              const QString &p_nsu_rede) {
  return Cancela("CancelaCreditoPessoal", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaSolicitaRecargaPrePago(const QString &p_nrodoc,
                                                      const QString &p_cartao,
                                                      const QString &p_nsu_rede) {
  return Cancela("CancelaSolicitaRecargaPrePago", p_nrodoc, p_nsu_rede,
                 [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaResgateFidelidade(const QString &p_nrodoc, const QString &p_cartao,
                                                 const QString &p_nsu_rede) {
  return Cancela("CancelaResgateFidelidade", p_nrodoc, p_nsu_rede, [&] { g_cartao = p_cartao; });
}

int TfmPagviaBaseTrans::CancelaPagamentoConta(const QString &p_nrodoc, const QString &p_nrofatura,
                                              const QString &p_nsu_rede) {
  return Cancela("CancelaPagamentoConta", p_nrodoc, p_nsu_rede, [&] { g_nrofatura = p_nrofatura; });
}

int TfmPagviaBaseTrans::CancelaPagamentoCarne(const QString &p_nrodoc, const QString &p_nsu_rede) {
  // An empty lambda is passed because Cancela calls prepara unconditionally.
  return Cancela("CancelaPagamentoCarne", p_nrodoc, p_nsu_rede, [] {});
}

int TfmPagviaBaseTrans::EchoTest() {
  // The parameter set is built by hand, without Executa: response code and text are defined empty
  // as slots that ChamaHost fills and that are read back below.
  TParametrosHost p;
  p.Define(QStringLiteral("p_codestab"), g_codloja);
  p.Define(QStringLiteral("p_terminal"), g_terminal);
  p.Define(QStringLiteral("p_codresp"), QString());
  p.Define(QStringLiteral("p_strresp"), QString());
  g_result = g_ligacao->ChamaHost(QStringLiteral("EchoTest"), p);
  g_codresp = p.Valor(QStringLiteral("p_codresp"));
  g_strresp = p.Valor(QStringLiteral("p_strresp"));
  return g_result;
}

// ----- upgrade information

int TfmPagviaBaseTrans::ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                                              QString &p_versao_host, QString &p_chave_cripto,
                                              QString &p_imagemb64) {
  // Configuration is read first so the emptiness test sees current values; only when store,
  // operator password and terminal are all empty is the access error reported without a host call.
  LerConfiguracao();
  if (g_codloja.isEmpty() && g_senhaop.isEmpty() && g_terminal.isEmpty()) {
    TParametrosHost p;
    g_result = TLigacaoHost::ErroConfiguracaoAcesso(p);
    g_codresp = p.Valor("p_codresp");
    g_strresp = p.Valor("p_strresp");
    return g_result;
  }
  // The answer in g_strcupom is a '#'-separated list. Positions 1 to 4 go to the caller and the
  // session, and positions 5 to 7 hold the two addresses and the port.
  const QChar sep('#');
  const int result =
      Executa(CatalogoOperacoes::Linha("ConsultaVersaoUpgrade"), {}, std::nullopt, [&](int r) {
        if (r != 0)
          return;
        // The outputs are written only on result 0; on failure the caller's strings keep whatever
        // they held.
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
