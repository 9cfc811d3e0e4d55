/*
 * Builds the table of terminal operations once and answers lookups on it. Monta writes one row per
 * operation or variant through the shorthand L, which fills the undo columns from a TDesfaz and
 * gives the rarer flags defaults. Linhas keeps the built vector in a function-local static, so
 * every row pointer or reference handed out stays valid for the rest of the program. Linha finds a
 * row by name through a hash built on its first call. LinhaDoHost, Desfazimento and Cancelavel
 * scan the rows in table order and take the first match. Parametros is the separate static list of
 * host parameters, each with the session field it is sent from or read into.
 */
#include "host/CatalogoOperacoes.h"

#include <QHash>

#include "host/ContextoOperacao.h"

namespace CatalogoOperacoes {

namespace {

using T = ContextoOperacao;

// Shorthands for the undo columns of a row.
struct TDesfaz {
  const char *operacao;
  const char *descricao;
  // Defaults to false, so a two-string brace such as {"DesfazVendaDebito", "DESFAZ VENDA DEBITO"}
  // names the record's own NSU; only the withdrawal rows and CancelaCreditoPessoal pass true.
  bool porNsuRede = false;
};
// An empty undo operation makes Desfazimento skip the row, because it tests the first character of
// desfaz; rows given kNunca are never undone.
constexpr TDesfaz kNunca{"", ""};

// The argument order differs from the field order of TLinhaCatalogo. A row passes only up to the
// last argument it changes, so reaching envio means spelling out kNunca, false, false before it,
// as the plan query row does.
TLinhaCatalogo L(const char *nome, const char *host, const char *tipo, const char *desc,
                 bool desfazAntes, bool limpa, TDesfaz d = kNunca, bool cancelavel = false,
                 bool planoDoc = false, QVector<TEnvioEspecial> envio = {}) {
  // Aggregate initialisation follows the declaration order of TLinhaCatalogo: planoDoc and envio
  // come before the undo columns there. Reordering the struct's fields would silently shift these
  // values, the bools above all.
  return {nome,     host,  tipo,       desc,        desfazAntes,  limpa,
          planoDoc, envio, d.operacao, d.descricao, d.porNsuRede, cancelavel};
}

// These only name the desfazAntes and limpaListas arguments in the rows; the values are plain true
// and false.
constexpr bool kSim = true, kNao = false;
// These stand at the cancelavel and planoDoc positions, where a bare false is also used for "no".
constexpr bool kCancelavel = true, kPlano = true;

// Called only through the static in Linhas, so the vector is built once.
QVector<TLinhaCatalogo> Monta() {
  // Shared by the five CancelaVenda rows. None of them passes kCancelavel, so Cancelavel("400")
  // and the like return false.
  const TDesfaz cancelaVenda{"DesfazCancelaVenda", "DESFAZ CANCELA VENDA"};
  // Several rows share a TIPOTRANS ("100", "301"). Lookups by TIPOTRANS alone therefore only see
  // the first row that qualifies, which is why those rows carry no undo and no cancellation flag.
  return {
      // name, host operation, TIPOTRANS, DESCTRANS, undo first, clear lists
      L("AberturaTerminal", "Abertura", "000", "ABERTURA", kNao, kSim),
      L("FechamentoTerminal", "Fechamento", "800", "FECHAMENTO", kSim, kSim),
      L("ConsultaListaProdutoCartao", "ConsultaCartao", "100", "CONSULTA DE CARTÃO", kSim, kSim),
      L("ConsultaListaCartaoCpf", "ConsultaCpf", "100", "CONSULTA DE CPF", kSim, kSim),
      // the plan query names the card as typed, never its transport form
      L("ConsultaListaPlanoCompra", "ConsultaPlanoCompraCartao", "100",
        "CONSULTA PLANOS DE COMPRA DO CARTAO", kSim, kNao, kNunca, false, false,
        {{"p_cartao", &T::g_cartao}}),
      L("ConsultaListaDividasCpf", "ConsultaDividasCpf", "100", "CONSULTA DIVIDAS PELO CPF", kSim,
        kSim),
      L("ConsultaSaldoCredito", "ConsultaSaldoCredito", "100", "CONSULTA DE SALDO CRÉDITO", kNao,
        kNao),
      L("ConsultaSaldoDebito", "ConsultaSaldoDebito", "100", "CONSULTA DE SALDO DÉBITO", kNao,
        kNao),
      L("ConsultaDadosFatura", "ConsultaFatura", "100", "CONSULTA FATURA", kNao, kSim),
      L("ConsultaValoresFatura", "ConsultaValoresFatura", "100", "CONSULTA VALORES DA FATURA", kNao,
        kSim),
      L("SimulacaoSaqueCredito", "SimulacaoSaqueCredito", "100", "SIMULAÇÃO DE SAQUE CREDITO", kNao,
        kNao),
      L("SimulacaoSaqueDebito", "SimulacaoSaqueDebito", "100", "SIMULAÇÃO DE SAQUE DEBITO", kNao,
        kNao),
      L("SimulacaoCreditoPessoal", "SimulacaoCreditoPessoal", "100", "SIMULAÇÃO DE CRÉDITO PESSOAL",
        kNao, kNao),
      L("SimulacaoVendaDebito", "SimulacaoVendaDebito", "100", "SIMULAÇÃO VENDA DÉBITO", kNao,
        kNao),
      L("SimulacaoVendaVista", "SimulacaoVendaVista", "100", "SIMULAÇÃO VENDA A VISTA", kNao, kNao,
        kNunca, false, kPlano),
      L("SimulacaoVendaParceladoLoja", "SimulacaoVendaParceladoLoja", "100",
        "SIMULAÇÃO DE VENDA PARCELADO LOJA", kNao, kNao, kNunca, false, kPlano),
      L("SimulacaoVendaParceladoAdm", "SimulacaoVendaParceladoAdm", "100",
        "SIMULAÇÃO DE VENDA PARCELADO ADM", kNao, kNao, kNunca, false, kPlano),
      L("VendaDebito", "VendaDebito", "200", "VENDA DÉBITO", kNao, kNao,
        {"DesfazVendaDebito", "DESFAZ VENDA DEBITO"}, kCancelavel),
      L("VendaVista", "VendaVista", "201", "VENDA A VISTA", kNao, kNao,
        {"DesfazVendaVista", "DESFAZ VENDA A VISTA"}, kCancelavel, kPlano),
      L("VendaParceladoLoja", "VendaParceladoLoja", "202", "VENDA PARCELADO LOJA", kNao, kNao,
        {"DesfazVendaParceladoLoja", "DESFAZ VENDA PARCELADO LOJA"}, kCancelavel, kPlano),
      L("VendaParceladoAdm", "VendaParceladoAdm", "203", "VENDA PARCELADO ADM", kNao, kNao,
        {"DesfazVendaParceladoAdm", "DESFAZ VENDA PARCELADO ADM"}, kCancelavel, kPlano),
      // A fleet sale, a prepaid top-up request and a loyalty redemption are
      // undone like the other money movements, so none stays unresolved.
      L("VendaFrota", "VendaFrota", "302", "VENDA FROTA", kNao, kNao,
        {"DesfazVendaFrota", "DESFAZ VENDA FROTA"}, kCancelavel),
      // A debit withdrawal goes to the host's own debit operation, so the host
      // books it as the debit the journal and its undo say it is.
      L("SaqueCredito", "SaqueCredito", "206", "SAQUE CREDITO", kSim, kNao,
        {"DesfazSaqueCredito", "DESFAZ SAQUE CREDITO", true}, kCancelavel),
      L("SaqueDebito", "SaqueDebito", "207", "SAQUE DEBITO", kSim, kNao,
        {"DesfazSaqueDebito", "DESFAZ SAQUE DEBITO", true}, kCancelavel),
      L("CreditoPessoal", "CreditoPessoal", "303", "CREDITO PESSOAL", kNao, kNao,
        {"DesfazCreditoPessoal", "DESFAZ CREDITO PESSOAL"}, kCancelavel),
      L("ResgateFidelidade", "ResgateFidelidade", "210", "RESGATE DE FIDELIDADE", kNao, kNao,
        {"DesfazResgateFidelidade", "DESFAZ RESGATE DE FIDELIDADE"}, kCancelavel),
      L("SolicitaRecargaPrePago", "SolicitaRecargaPrePago", "208", "SOLICITA RECARGA PRE-PAGO",
        kNao, kNao, {"DesfazSolicitaRecargaPrePago", "DESFAZ SOLICITA RECARGA PRE_PAGO"},
        kCancelavel, false, {{"p_cpf", nullptr}}),
      L("RecargaCelularCredito", "RecargaCelularCredito", "301", "RECARGA DE CELULAR CREDITO", kNao,
        kNao, kNunca, false, false, {{"p_valor", &T::g_valorrecarga}}),
      L("RecargaCelularDebito", "RecargaCelularDebito", "301", "RECARGA DE CELULAR DEBITO", kNao,
        kNao, kNunca, false, false, {{"p_valor", &T::g_valorrecarga}}),
      // the payer's CPF, CNPJ or card goes as the card, the invoice as the document
      L("PagamentoConta", "PagamentoConta", "204", "PAGAMENTO DE FATURA", kSim, kNao,
        {"DesfazPagamentoConta", "DESFAZ PAGAMENTO DE FATURA"}, kCancelavel, false,
        {{"p_cartao", &T::g_cpfcnpjcartao}, {"p_documento", &T::g_nrofatura}}),
      L("PagamentoCarne", "PagamentoCarne", "209", "PAGAMENTO DE CARNE", kSim, kNao,
        {"DesfazPagamentoCarne", "DESFAZ PAGAMENTO DE CARNE"}, kCancelavel),
      L("ConsultaRecebiveis", "ConsultarAntecipacao", "101", "CONSULTA ANTECIPAÇÃO DE RECEBÍVEIS",
        kSim, kNao),
      L("EfetuarTransacaoRecebiveis", "EfetuarAntecipacao", "300",
        "EFETUAR ANTECIPAÇÃO DE RECEBÍVEIS", kSim, kNao),
      L("CancelaVendaDebito", "CancelaVenda", "400", "CANCELA VENDA DEBITO", kSim, kNao,
        cancelaVenda),
      L("CancelaVendaVista", "CancelaVenda", "401", "CANCELA VENDA A VISTA", kSim, kNao,
        cancelaVenda),
      L("CancelaVendaParceladoLoja", "CancelaVenda", "402", "CANCELA VENDA PARCELADO LOJA", kSim,
        kNao, cancelaVenda),
      L("CancelaVendaParceladoAdm", "CancelaVenda", "403", "CANCELA VENDA PARCELADO ADM", kSim,
        kNao, cancelaVenda),
      L("CancelaVendaFrota", "CancelaVenda", "411", "CANCELA VENDA FROTA", kSim, kNao,
        cancelaVenda),
      L("CancelaPagamentoConta", "CancelaPagamentoConta", "404", "CANCELA PAGAMENTO DE FATURA",
        kSim, kNao, {"DesfazCancelaPagamentoConta", "DESFAZ CANCELA PAGAMENTO DE FATURA"}),
      // No card: a booklet payment names none.
      L("CancelaPagamentoCarne", "CancelaPagamentoCarne", "408", "CANCELA PAGAMENTO DE CARNE",
        kSim, kNao, {"DesfazCancelaPagamentoCarne", "DESFAZ CANCELA PAGAMENTO DE CARNE"}),
      L("CancelaSaqueCredito", "CancelaSaqueCredito", "405", "CANCELAMENTO DE SAQUE CREDITO", kSim,
        kNao, {"DesfazCancelaSaqueCredito", "DESFAZ CANCELA SAQUE CREDITO", true}),
      L("CancelaSaqueDebito", "CancelaSaqueDebito", "406", "CANCELAMENTO DE SAQUE DEBITO", kSim,
        kNao, {"DesfazCancelaSaqueDebito", "DESFAZ CANCELA SAQUE DEBITO", true}),
      L("CancelaSolicitaRecargaPrePago", "CancelaSolicitaRecargaPrePago", "407",
        "CANCELAMENTO SOLICITA RECARGA PRE-PAGO", kSim, kNao,
        {"DesfazCancelaSolicitaRecargaPrePago", "DESFAZ CANCELA SOLICITA RECARGA PRE_PAGO"}),
      L("CancelaResgateFidelidade", "CancelaResgateFidelidade", "410",
        "CANCELAMENTO RESGATE DE FIDELIDADE", kSim, kNao,
        {"DesfazCancelaResgateFidelidade", "DESFAZ CANCELA RESGATE DE FIDELIDADE"}),
      L("CancelaCreditoPessoal", "CancelaCreditoPessoal", "412", "CANCELAMENTO DE CREDITO PESSOAL",
        kSim, kNao,
        {"DesfazCancelaCreditoPessoal", "DESFAZ CANCELAMENTO DE CREDITO PESSOAL", true}),
      L("ConsultaVersaoUpgrade", "ConsultaVersaoUpgrade", "100", "CONSULTA DE INFO UPGRADE", kNao,
        kNao),
  };
}

} // namespace

const QVector<TLinhaCatalogo> &Linhas() {
  // A function-local static is initialised once, on first use, and safely across threads. It lives
  // until exit, so the addresses returned by LinhaDoHost and Desfazimento never dangle.
  static const QVector<TLinhaCatalogo> linhas = Monta();
  return linhas;
}

const TLinhaCatalogo &Linha(const char *nome) {
  // Built on the first call to Linha. If two rows shared a name, insert would keep the index of
  // the later one.
  static const QHash<QString, int> indice = [] {
    QHash<QString, int> h;
    for (int i = 0; i < Linhas().size(); ++i)
      h.insert(QString::fromUtf8(Linhas()[i].nome), i);
    return h;
  }();
  // A name that is not in the table gives -1. For example, Linha("VendaFrota") gives the index of
  // the row with TIPOTRANS "302".
  const int i = indice.value(QString::fromUtf8(nome), -1);
  // Only fires where Q_ASSERT is compiled in.
  Q_ASSERT_X(i >= 0, "CatalogoOperacoes::Linha", nome);
  // Without the assert, a missing name falls back to row 0, AberturaTerminal, instead of indexing
  // with -1.
  return Linhas()[qMax(i, 0)];
}

// Both keys are needed because five rows call the host operation "CancelaVenda" and differ only in
// TIPOTRANS. For example, ("CancelaVenda", "411") gives CancelaVendaFrota, and ("CancelaVenda",
// "100") gives nullptr.
const TLinhaCatalogo *LinhaDoHost(const QString &host, const QString &tipotrans) {
  for (const TLinhaCatalogo &l : Linhas())
    if (host == QLatin1String(l.host) && tipotrans == QLatin1String(l.tipotrans))
      return &l;
  return nullptr;
}

// For example, "302" gives the VendaFrota row, whose desfaz is DesfazVendaFrota. "100" gives
// nullptr, since every row of that type has an empty undo.
const TLinhaCatalogo *Desfazimento(const QString &tipotrans) {
  for (const TLinhaCatalogo &l : Linhas())
    if (*l.desfaz && tipotrans == QLatin1String(l.tipotrans))
      return &l;
  return nullptr;
}

// True only for the money movements passed kCancelavel, from VendaDebito to PagamentoCarne. For
// example, "206" gives true and "405" gives false.
bool Cancelavel(const QString &tipotrans) {
  for (const TLinhaCatalogo &l : Linhas())
    if (l.cancelavel && tipotrans == QLatin1String(l.tipotrans))
      return true;
  return false;
}

const QVector<TParametroSessao> &Parametros() {
  // Parameters with entradaSaida false are only sent, while those with true are sent and read back
  // into their field. p_nsu_rederx is sent from g_nsu_rede, and p_nsu_rede reads the host's value
  // back into that same field. p_vencimento has no session field.
  static const QVector<TParametroSessao> parametros = {
      {"p_chave_acesso", &T::g_chave_acesso, false},
      {"p_nsu", &T::g_nsu, false},
      {"p_datatr", &T::g_data_tr, false},
      {"p_horatr", &T::g_hora_tr, false},
      {"p_cpf", &T::g_cpf, false},
      {"p_vencimento", nullptr, false},
      {"p_codprod", &T::g_codprod, false},
      {"p_valor", &T::g_valor, false},
      {"p_parcela", &T::g_parcela, false},
      {"p_tipoproc", &T::g_tipoproc, false},
      {"p_trilha2", &T::g_trilha2, false},
      {"p_senha", &T::g_senhahex, false},
      {"p_cvc", &T::g_cvccartao, false},
      {"p_documento", &T::g_nrodoc, false},
      {"p_dadosveiculo", &T::g_dadosveiculo, false},
      {"p_nro_carne", &T::g_nrocarne, false},
      {"p_nrofatura", &T::g_nrofatura, false},
      {"p_reccel_ddd", &T::g_ddd, false},
      {"p_reccel_celular", &T::g_fone, false},
      {"p_reccel_codoper", &T::g_codoper, false},
      {"p_reccel_codprod", &T::g_codprodrecarga, false},
      {"p_nsu_rederx", &T::g_nsu_rede, false},
      {"p_codresp", &T::g_codresp, true},
      {"p_strresp", &T::g_strresp, true},
      {"p_nsu_rede", &T::g_nsu_rede, true},
      {"p_strcupom", &T::g_strcupom, true},
      {"p_dados_mens", &T::g_dados_mens, true},
      {"p_imagemb64", &T::g_imagemb64, true},
      {"p_valortotal", &T::g_fatura_valortotal, true},
      {"p_valoratual", &T::g_fatura_valoratual, true},
      {"p_valordescjuros", &T::g_valordescjuros, true},
      {"p_tipo_fatura", &T::g_tipo_fatura, true},
      {"p_datadisp", &T::g_datadisp, true},
      {"p_valordisp", &T::g_valordisp, true},
      {"p_id_atecipacao", &T::g_id_atecipacao, true},
  };
  // Returned by reference to the static, in the order listed above.
  return parametros;
}

} // namespace CatalogoOperacoes
