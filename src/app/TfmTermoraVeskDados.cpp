// The data gathered so far, shown above each prompt: product, card or CPF,
// sale type, amount, instalments or plan, mobile operator, phone; the invoice
// amounts of a payment; the document and amount of a cancellation. And the
// mobile operator list of the last opening, kept across restarts.
#include <QLineEdit>

#include "FormatosTela.h"
#include "TfmTermoraVesk.h"
#include "data/Regional.h"
#include "dialogues/ArquivoListaRecargacel.h"

using namespace FormatosTela;

namespace {

// Trims the text and reads it as an integer, so " 3" gives 3; empty or non-numeric text gives
// padrao instead, so the caller decides what a missing or garbled choice means.
int NumeroMenu(const QString &menu, int padrao) {
  bool ok = false;
  const int n = menu.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

} // namespace

// An empty argument means the current g_menucompra. Only "1", "2" and "3" have labels; any other
// code gives an empty string, so SetDadosCompra then shows "Tipo    : " with nothing after it.
QString TfmTermoraVesk::GetDescTipoVenda(const QString &p_tipo) const {
  const QString t = p_tipo.isEmpty() ? g_menucompra : p_tipo;
  if (t == QLatin1String("1"))
    return QStringLiteral("Vista");
  if (t == QLatin1String("2"))
    return QStringLiteral("Parcelado Loja");
  if (t == QLatin1String("3"))
    return QStringLiteral("Parcelado Adm");
  return {};
}

QString TfmTermoraVesk::GetDescPlanoCompra() const {
  // The plan menu is numbered from 1 and the session's list from 0, so choice "2" reads entry 1.
  // Unreadable text falls back to 1, which is entry 0. ptPagviaTrans is dereferenced unchecked and
  // must be set.
  return ptPagviaTrans->GetDescPlanoCompra(NumeroMenu(g_menuplanocompra, 1) - 1);
}

QString TfmTermoraVesk::GetCartaoCpfSelMenu() const {
  return ptPagviaTrans->GetCartaoCpfSelMenu();
}

QString TfmTermoraVesk::GetDescRecarcacelOper() const {
  if (g_menurecargacel_oper.isEmpty())
    return {};
  // Operator choices are 0-based indexes into g_lista_operrecargacel, as MostraMenuOperadoras
  // numbers them from 00. Unreadable text counts as 0, the first operator; an index past the list
  // gives an empty name.
  const int k = NumeroMenu(g_menurecargacel_oper, 0);
  return k >= 0 && k < g_lista_operrecargacel.size() ? g_lista_operrecargacel[k].operadora
                                                     : QString();
}

// Not const: besides the text, it stores the chosen product's amount in g_valor_compra.
QString TfmTermoraVesk::GetDescRecarcacelProd() {
  if (g_menurecargacel_oper.isEmpty() || g_menurecargacel_prod.isEmpty())
    return {};
  const int k = NumeroMenu(g_menurecargacel_oper, 0);
  const int i = NumeroMenu(g_menurecargacel_prod, 0);
  // a number that names no entry counts as no choice
  if (k < 0 || k >= g_lista_operrecargacel.size())
    return {};
  const ArrayOfListaProdOperCelular &produtos = g_lista_operrecargacel[k].ListaProdOperCelular;
  if (i < 0 || i >= produtos.size())
    return {};
  // This overwrites any amount typed earlier, so the recharge value is what EnviaDadosTrans later
  // hands to the session.
  g_valor_compra = produtos[i].valor;
  return FormataValor(g_valor_compra);
}

double TfmTermoraVesk::GetStrCurrency(const QString &str) {
  const QString d = GetSoNumeros(str);
  // The digits are read as cents: "1234" gives 12.34. Empty text gives 0.0.
  return d.isEmpty() ? 0.0 : d.toLongLong() / 100.0;
}

QString TfmTermoraVesk::FormataDataTr(const QString &p_datatr) {
  // Slices fixed positions: "12345678" gives "12/34/5678". Shorter input leaves empty pieces, for
  // example "1234" gives "12/34/".
  return p_datatr.mid(0, 2) + QLatin1Char('/') + p_datatr.mid(2, 2) + QLatin1Char('/') +
         p_datatr.mid(4, 4);
}

QString TfmTermoraVesk::FormataHoraTr(const QString &p_horatr) {
  // "123456" gives "12:34:56".
  return p_horatr.mid(0, 2) + QLatin1Char(':') + p_horatr.mid(2, 2) + QLatin1Char(':') +
         p_horatr.mid(4, 2);
}

void TfmTermoraVesk::SetDescProduto() {
  const QString produto = ptPagviaTrans->GetDescProdutoSelMenu();
  // Each line appears only when the session gives non-empty text for it.
  if (!produto.isEmpty())
    MostraLinhaMenu(QStringLiteral("Produto : ") + produto, 0);
  const QString operacao = ptPagviaTrans->GetDescTpOperProdutoSelMenu();
  if (!operacao.isEmpty())
    MostraLinhaMenu(QStringLiteral("Operação: ") + operacao, 0);
}

void TfmTermoraVesk::SetDadosCompra() {
  auto show = [this](const QString &t) { MostraLinhaMenu(t, 0); };
  SetDescProduto();
  // The length of g_cartao decides what it holds. With 16 or more characters it is a card. A
  // shorter value is shown as a CPF only while g_cpf is empty.
  if (g_cartao.size() >= 16)
    show(QStringLiteral("Cartão  : ") + FormataCartao(g_cartao));
  if (!g_cartao.isEmpty() && g_cartao.size() < 16 && g_cpf.isEmpty())
    show(QStringLiteral("Cpf     : ") + g_cartao);
  // With a CPF of up to 11 characters, g_cartaocpf is refreshed from the session's chosen card and
  // shown masked above the CPF.
  if (!g_cpf.isEmpty() && g_cpf.size() <= 11) {
    g_cartaocpf = GetCartaoCpfSelMenu();
    if (!g_cartaocpf.isEmpty())
      show(QStringLiteral("Cartão  : ") + MascaraCartao(g_cartaocpf));
    show(QStringLiteral("CPF     : ") + FormataCpf(g_cpf));
  }
  if (!g_menucompra.isEmpty())
    show(QStringLiteral("Tipo    : ") + GetDescTipoVenda(QString()));
  const bool semOperadora = g_menurecargacel_oper.isEmpty();
  const bool comPlano = !g_menuplanocompra.isEmpty();
  // Amount, instalments and plan only apply without a mobile operator. With an operator chosen,
  // its name line replaces them. Instalments "3" with a plan chosen shows "Parcela : 3  " followed
  // by the plan.
  if (semOperadora) {
    if (!g_valor_compra.isEmpty())
      show(QStringLiteral("Valor   : ") + FormataValor(g_valor_compra));
    if (!g_parcela.isEmpty() && !comPlano)
      show(QStringLiteral("Parcela : ") + g_parcela);
    if (g_parcela.isEmpty() && comPlano)
      show(QStringLiteral("Plano   : ") + GetDescPlanoCompra());
    if (!g_parcela.isEmpty() && comPlano)
      show(QStringLiteral("Parcela : ") + g_parcela + QStringLiteral("  ") + GetDescPlanoCompra());
  } else {
    show(QStringLiteral("Operadora: ") + GetDescRecarcacelOper());
  }
  if (!g_menurecargacel_prod.isEmpty())
    show(QStringLiteral("Valor    : ") + GetDescRecarcacelProd());
  if (!g_fone1.isEmpty())
    show(QStringLiteral("Fone     : ") + FormataFone(g_fone1));
}

void TfmTermoraVesk::SetDadosCompraFrota() {
  auto show = [this](const QString &t) { MostraLinhaMenu(t, 0); };
  SetDescProduto();
  if (g_cartao.size() >= 16)
    show(QStringLiteral("Cartao  : ") + FormataCartao(g_cartao));
  if (!g_placa.isEmpty())
    show(QStringLiteral("Placa   : ") + g_placa);
  if (!g_hodometro.isEmpty())
    show(QStringLiteral("Hodomêt.: ") + g_hodometro);
  if (!g_valor_compra.isEmpty())
    show(QStringLiteral("Valor   : ") + FormataValor(g_valor_compra));
  MostraPrompt(QString(), 0, 0);
}

void TfmTermoraVesk::SetDadosPagamento() {
  auto show = [this](const QString &t) { MostraLinhaMenu(t, 0); };
  MostraPrompt(QString(), 0, 0);
  // The invoice fields are refreshed from the session before anything is shown, so the block
  // always reflects the last host answer.
  g_fatura_valortotal = ptPagviaTrans->GetFaturaValorTotal();
  g_fatura_valoratual = ptPagviaTrans->GetFaturaValorAtual();
  g_tipo_fatura = ptPagviaTrans->GetFaturaTipo();
  g_valordescjuros = ptPagviaTrans->GetFaturaValorDescJuros();
  const double desconto = GetStrCurrency(g_valordescjuros);
  if (!g_nrodoc.isEmpty())
    show(QStringLiteral("Nro DOC   : ") + g_nrodoc);
  if (!g_nrofatura.isEmpty())
    show(QStringLiteral("Nro Documento   : ") + g_nrofatura);
  if (!g_nrocarne.isEmpty())
    show(QStringLiteral("Nro Carnê       : ") + g_nrocarne);
  if (!g_fatura_valortotal.isEmpty())
    show(QStringLiteral("Valor Documento : ") + FormataValor(g_fatura_valortotal));
  if (!g_fatura_valoratual.isEmpty())
    show(QStringLiteral("Valor Atualizado: ") + FormataValor(g_fatura_valoratual));
  if (!g_valor_compra.isEmpty() && !g_fatura_valoratual.isEmpty())
    show(QStringLiteral("Valor Pago      : ") + FormataValor(g_valor_compra));
  // A discount line needs invoice type "7" or "9" and a positive amount. For example, "150" reads
  // as 1.50, which is positive.
  if (g_tipo_fatura == QLatin1String("7") && desconto > 0)
    show(QStringLiteral("Desconto(Juros Compra): ") + FormataValor(g_valordescjuros));
  if (g_tipo_fatura == QLatin1String("9") && desconto > 0)
    show(QStringLiteral("Desconto(Juros renegociação): ") + FormataValor(g_valordescjuros));
  // Length chooses the label: 16 or more is a card, 12 a CPF, 14 a CNPJ. Any other length shows
  // nothing.
  if (g_cartao.size() >= 16)
    show(QStringLiteral("Cartão    : ") + FormataCartao(g_cartao));
  else if (g_cartao.size() == 12)
    show(QStringLiteral("Cpf       : ") + g_cartao);
  else if (g_cartao.size() == 14)
    show(QStringLiteral("Cnpj      : ") + g_cartao);
  // The amount is labelled "Valor Pago" when an updated invoice amount exists, and "Valor"
  // otherwise.
  if (!g_valor_compra.isEmpty() && g_fatura_valoratual.isEmpty())
    show(QStringLiteral("Valor     : ") + FormataValor(g_valor_compra));
  MostraPrompt(QString(), 0, 0);
}

void TfmTermoraVesk::SetDadosCancelaVenda() {
  auto show = [this](const QString &t) { MostraLinhaMenu(t, 0); };
  MostraPrompt(QString(), 0, 0);
  // The shown amount is the session's amount for the sale being cancelled, replacing whatever
  // g_valor_compra held.
  g_valor_compra = ptPagviaTrans->GetValorCompra();
  if (g_cartao.size() >= 16)
    show(QStringLiteral("Cartão  : ") + FormataCartao(g_cartao));
  if (!g_nrofatura.isEmpty())
    show(QStringLiteral("FATURA  : ") + g_nrofatura);
  if (!g_nrodoc.isEmpty())
    show(QStringLiteral("DOC     : ") + g_nrodoc);
  if (!g_valor_compra.isEmpty())
    show(QStringLiteral("Valor   : ") + FormataValor(g_valor_compra));
  MostraPrompt(QString(), 0, 0);
}

void TfmTermoraVesk::LerListaOperRecargacel() {
  // Replaces the whole list. No error text is asked for here; TextosAvisosInicio reads the file
  // again to report a problem.
  g_lista_operrecargacel = ArquivoListaRecargacel::Le(Pasta());
}

void TfmTermoraVesk::GravarListaOperRecargacel() {
  // TrataEstado calls this after an opening only when the new list is non-empty, so an empty
  // answer keeps the file from the previous opening.
  ArquivoListaRecargacel::Grava(Pasta(), g_lista_operrecargacel);
}
