/*
 * The modal fleet-sale dialog: the operator types plate, odometer and registration, picks a group
 * and product from the host's card data, keys quantity and unit price into two TCampoMilesimos
 * models, and confirms items into a list whose total the Frota functions recompute exactly on each
 * insert. ExecutaVendaFrota builds it, SetDadosForm fills it, exec runs it and Resultado reads it;
 * only acceptance through InsereItem or FinalizaVenda makes Resultado carry data. Keys for the
 * quantity and price fields are routed by TeclaPrevia using the object eventFilter last saw. Each
 * confirmed item stores its price text in TMemoriaValorun, which ProdutoEscolhido offers again
 * when the product is picked.
 */
#include "fleet/TfmPagviaVendaFrota.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("VENDA FROTA");

// A caption with the red "*" of a mandatory field.
QLabel *Rotulo(const QString &texto, bool obrigatorio, QWidget *pai) {
  auto *lb = new QLabel(pai);
  lb->setTextFormat(Qt::RichText);
  lb->setText(
      texto.toHtmlEscaped() +
      (obrigatorio ? QStringLiteral(" <span style=\"color:#d00000\">*</span>") : QString()));
  return lb;
}

// Display-only: NoFocus keeps Tab from ever stopping here.
QLineEdit *CampoLeitura(const QString &nome, QWidget *pai) {
  auto *ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setReadOnly(true);
  ed->setFocusPolicy(Qt::NoFocus);
  ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return ed;
}

// Keys that would break the pattern are refused by the validator and raise inputRejected, which
// FormCreate turns into a warning; the length limit repeats the pattern's upper bound.
QLineEdit *CampoTexto(const QString &nome, const QString &padrao, int tamanho, QWidget *pai) {
  auto *ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setMaxLength(tamanho);
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), ed));
  return ed;
}

// The quantity and price fields take their keys only through TeclaPrevia:
// nothing may be pasted or dropped into them.
QLineEdit *CampoMilesimos(const QString &nome, QWidget *pai) {
  auto *ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ed->setContextMenuPolicy(Qt::NoContextMenu);
  ed->setDragEnabled(false);
  ed->setAcceptDrops(false);
  return ed;
}

// Only "C" and "D" are spelled out; any other code is shown as the host sent it.
QString DescTipoOper(const QString &tipo) {
  if (tipo == QLatin1String("C"))
    return QStringLiteral("CRÉDITO");
  if (tipo == QLatin1String("D"))
    return QStringLiteral("DÉBITO");
  return tipo;
}

bool EhEnter(const QKeyEvent *e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- calling

TResultadoVendaFrota ExecutaVendaFrota(QWidget *janelaPrincipal, const QString &pasta,
                                       const QString &cartao, const TRemListaDadosCartao &produto) {
  // The dialog lives on the stack, so Resultado has to be read after exec returns and before it is
  // destroyed.
  TfmPagviaVendaFrota fm(pasta, janelaPrincipal);
  fm.SetDadosForm(janelaPrincipal, cartao, produto);
  fm.exec();
  return fm.Resultado();
}

// ---------------------------------------------------------------- the dialog

TfmPagviaVendaFrota::TfmPagviaVendaFrota(const QString &pasta, QWidget *parent)
    : TfmApl(pasta, parent), m_memoria(pasta) {
  FormCreate();
}

void TfmPagviaVendaFrota::FormCreate() {
  setObjectName(QStringLiteral("fmPagviaVendaFrota"));
  setWindowTitle(kTitulo);
  setModal(true);
  auto *raiz = new QVBoxLayout(this);

  edInfo = new QPlainTextEdit(this);
  edInfo->setObjectName(QStringLiteral("edInfo"));
  edInfo->setReadOnly(true);
  edInfo->setFocusPolicy(Qt::NoFocus);
  edInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for exactly the three lines SetDadosForm writes, plus 14 pixels of frame and margin.
  edInfo->setFixedHeight(edInfo->fontMetrics().lineSpacing() * 3 + 14);
  raiz->addWidget(edInfo);

  auto *gbVeiculo = new QGroupBox(QStringLiteral("Veículo"), this);
  gbVeiculo->setObjectName(QStringLiteral("gbVeiculo"));
  auto *gv = new QGridLayout(gbVeiculo);
  // The pattern only limits characters and length; the plate's shape is checked by PlacaValida
  // when the sale is verified.
  edPlaca = CampoTexto(QStringLiteral("edPlaca"), QStringLiteral("[A-Za-z0-9]{0,7}"), 7, gbVeiculo);
  edHodometro =
      CampoTexto(QStringLiteral("edHodometro"), QStringLiteral("[0-9]{0,11}"), 11, gbVeiculo);
  edMatricula =
      CampoTexto(QStringLiteral("edMatricula"), QStringLiteral("[0-9]{0,20}"), 20, gbVeiculo);
  gv->addWidget(Rotulo(QStringLiteral("Placa"), true, gbVeiculo), 0, 0);
  gv->addWidget(Rotulo(QStringLiteral("Hodômetro"), true, gbVeiculo), 0, 1);
  // Not mandatory: neither EstadoBotoes nor VerificaVenda looks at the registration.
  gv->addWidget(Rotulo(QStringLiteral("Matricula "), false, gbVeiculo), 0, 2);
  gv->addWidget(edPlaca, 1, 0);
  gv->addWidget(edHodometro, 1, 1);
  gv->addWidget(edMatricula, 1, 2);
  gv->setColumnStretch(2, 1);
  raiz->addWidget(gbVeiculo);

  auto *gbItem = new QGroupBox(QStringLiteral("Combustível / Serviço"), this);
  gbItem->setObjectName(QStringLiteral("gbItem"));
  auto *gi = new QGridLayout(gbItem);
  cbGrupo = new QComboBox(gbItem);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbProduto = new QComboBox(gbItem);
  cbProduto->setObjectName(QStringLiteral("cbProduto"));
  // The placeholder shows while the index is -1, which every rebuild sets, so a product must be
  // picked explicitly.
  cbProduto->setPlaceholderText(QStringLiteral("Selecione o produto"));
  edCombQtd = CampoMilesimos(QStringLiteral("edCombQtd"), gbItem);
  edCombValor = CampoMilesimos(QStringLiteral("edCombValor"), gbItem);
  edCombValorTotal = CampoLeitura(QStringLiteral("edCombValorTotal"), gbItem);
  btInserirLista = new QPushButton(QStringLiteral("&Confirma"), gbItem);
  btInserirLista->setObjectName(QStringLiteral("btInserirLista"));
  gi->addWidget(Rotulo(QStringLiteral("Grupo"), true, gbItem), 0, 0, 1, 2);
  gi->addWidget(Rotulo(QStringLiteral("Produto"), true, gbItem), 0, 2, 1, 2);
  gi->addWidget(cbGrupo, 1, 0, 1, 2);
  gi->addWidget(cbProduto, 1, 2, 1, 2);
  gi->addWidget(Rotulo(QStringLiteral("Quantidade"), true, gbItem), 2, 0);
  gi->addWidget(Rotulo(QStringLiteral("Valor Unitário"), true, gbItem), 2, 1);
  gi->addWidget(Rotulo(QStringLiteral("Valor do Item"), false, gbItem), 2, 2);
  gi->addWidget(edCombQtd, 3, 0);
  gi->addWidget(edCombValor, 3, 1);
  gi->addWidget(edCombValorTotal, 3, 2);
  gi->addWidget(btInserirLista, 3, 3);
  for (int c = 0; c < 4; ++c)
    gi->setColumnStretch(c, 1);
  raiz->addWidget(gbItem);

  // Three columns: description, quantity and unit price; rows are only added by InsereItem.
  dbgLista = new QTableWidget(0, 3, this);
  dbgLista->setObjectName(QStringLiteral("dbgLista"));
  dbgLista->setHorizontalHeaderLabels(
      {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR")});
  dbgLista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  dbgLista->setColumnWidth(1, 130);
  dbgLista->setColumnWidth(2, 130);
  dbgLista->verticalHeader()->setVisible(false);
  dbgLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgLista->setFocusPolicy(Qt::NoFocus);
  raiz->addWidget(dbgLista, 1);

  auto *rodape = new QHBoxLayout;
  edNroItens = CampoLeitura(QStringLiteral("edNroItens"), this);
  edNroItens->setMaximumWidth(60);
  edValorTotal = CampoLeitura(QStringLiteral("edValorTotal"), this);
  edValorTotal->setMaximumWidth(180);
  QFont negrito = edValorTotal->font();
  negrito.setBold(true);
  edValorTotal->setFont(negrito);
  btFinalizarVenda = new QPushButton(QStringLiteral("&Finalizar Venda"), this);
  btFinalizarVenda->setObjectName(QStringLiteral("btFinalizarVenda"));
  rodape->addWidget(new QLabel(QStringLiteral("Itens"), this));
  rodape->addWidget(edNroItens);
  rodape->addSpacing(16);
  rodape->addWidget(new QLabel(QStringLiteral("Valor Total"), this));
  rodape->addWidget(edValorTotal);
  rodape->addStretch(1);
  rodape->addWidget(btFinalizarVenda);
  raiz->addLayout(rodape);

  lbAviso = new QLabel(this);
  lbAviso->setObjectName(QStringLiteral("lbAviso"));
  lbAviso->setStyleSheet(QStringLiteral("color:#d00000"));
  raiz->addWidget(lbAviso);

  // Read-only fields and the list are skipped; the order runs from the vehicle data through the
  // item to the two buttons.
  setTabOrder(edPlaca, edHodometro);
  setTabOrder(edHodometro, edMatricula);
  setTabOrder(edMatricula, cbGrupo);
  setTabOrder(cbGrupo, cbProduto);
  setTabOrder(cbProduto, edCombQtd);
  setTabOrder(edCombQtd, edCombValor);
  setTabOrder(edCombValor, btInserirLista);
  setTabOrder(btInserirLista, btFinalizarVenda);
  resize(720, 560);

  // The plate is kept in upper case as it is typed.
  connect(edPlaca, &QLineEdit::textEdited, this, [this](const QString &t) {
    // textEdited comes only from user edits, so the setText below does not re-enter; the cursor is
    // restored because setText moves it to the end.
    if (t != t.toUpper()) {
      const int pos = edPlaca->cursorPosition();
      edPlaca->setText(t.toUpper());
      edPlaca->setCursorPosition(pos);
    }
  });
  const struct {
    QLineEdit *ed;
    QString aviso;
  } campos[] = {
      {edPlaca, QStringLiteral("Placa: somente letras e dígitos, até 7 caracteres.")},
      {edHodometro, QStringLiteral("Hodômetro: somente dígitos, até 11.")},
      {edMatricula, QStringLiteral("Matricula: somente dígitos, até 20.")},
  };
  for (const auto &c : campos) {
    // textChanged clears any warning and re-evaluates the buttons, since plate and odometer take
    // part in enabling Confirma.
    connect(c.ed, &QLineEdit::inputRejected, this, [this, aviso = c.aviso] { Avisa(aviso); });
    connect(c.ed, &QLineEdit::textChanged, this, [this] {
      Avisa(QString());
      EstadoBotoes();
    });
  }
  // Anything that reaches the thousandths fields other than our keys (a paste
  // by the mouse) is undone.
  connect(edCombQtd, &QLineEdit::textEdited, this, [this] { MostraCampo(edCombQtd, m_qtd); });
  connect(edCombValor, &QLineEdit::textEdited, this, [this] { MostraCampo(edCombValor, m_valor); });
  // A new group rebuilds the product list, which also clears the price field.
  connect(cbGrupo, &QComboBox::currentIndexChanged, this, [this] {
    MontaProdutos();
    EstadoBotoes();
  });
  connect(cbProduto, &QComboBox::currentIndexChanged, this, [this] {
    ProdutoEscolhido();
    EstadoBotoes();
  });
  connect(btInserirLista, &QPushButton::clicked, this, &TfmPagviaVendaFrota::InsereItem);
  connect(btFinalizarVenda, &QPushButton::clicked, this, &TfmPagviaVendaFrota::FinalizaVenda);
  // Nothing typed yet, so both buttons start disabled.
  EstadoBotoes();
}

void TfmPagviaVendaFrota::SetDadosForm(QWidget *janela, const QString &cartao,
                                       const TRemListaDadosCartao &produto) {
  // Kept only so showEvent can place the dialog over this window.
  m_janela = janela;
  edInfo->setPlainText(QStringLiteral("Produto : ") + produto.nome_produto +
                       QStringLiteral("\nOperação: ") + DescTipoOper(produto.tipo_oper) +
                       QStringLiteral("\nCartão  : ") + Frota::CartaoAgrupado(cartao));
  // Reread on every call so prices saved by earlier sales are seen; a missing file leaves the
  // memory empty.
  m_memoria.Ler();
  // Each call starts an empty sale: list, total, counters and the item total.
  m_itens.clear();
  m_totalCentavos = 0;
  dbgLista->setRowCount(0);
  edNroItens->setText(QStringLiteral("0"));
  edValorTotal->setText(Frota::FormataCentavos(0));
  CalculaItem();
  MontaGrupos(produto);
  EstadoBotoes();
}

void TfmPagviaVendaFrota::MontaGrupos(const TRemListaDadosCartao &produto) {
  m_grupos.clear();
  // The host says how many groups it sent; a count beyond the list is not
  // trusted past the list's end.
  const int qtd = qBound(0, produto.frota_qtdgrp, int(produto.ListaGrpProdutoFrota.size()));
  for (int i = 0; i < qtd; ++i) {
    const TRemListaGrpProdutoFrota &g = produto.ListaGrpProdutoFrota[i];
    bool ok = false;
    // A product count that is not a number, or is negative, gives the group no products.
    const int totprod = g.totprod.trimmed().toInt(&ok);
    m_grupos.append(
        {g.grp_combserv, g.desc_combserv, ok ? qMax(totprod, 0) : 0, g.ListaProdutoFrota});
  }
  // Blocking signals keeps currentIndexChanged from rebuilding the products on each addItem;
  // MontaProdutos runs once at the end instead.
  const QSignalBlocker bloqueio(cbGrupo);
  cbGrupo->clear();
  for (const TGrupo &g : m_grupos)
    cbGrupo->addItem(g.descricao);
  cbGrupo->setCurrentIndex(m_grupos.isEmpty() ? -1 : 0);
  MontaProdutos();
}

void TfmPagviaVendaFrota::MontaProdutos() {
  // A group's products are found by its row in the host's list, which is its
  // number whenever the host numbers its groups 1..n, and still the right
  // group when it numbers them otherwise. With no group shown, all are listed.
  m_produtos.clear();
  const int escolhido = cbGrupo->currentIndex();
  for (int i = 0; i < m_grupos.size(); ++i) {
    if (escolhido >= 0 && i != escolhido)
      continue;
    const TGrupo &g = m_grupos[i];
    // The host's count caps the products shown; a count of 4 with 2 products sent lists 2.
    const int n = qMin(g.totprod, int(g.produtos.size()));
    for (int p = 0; p < n; ++p)
      m_produtos.append({i, g.produtos[p]});
  }
  {
    const QSignalBlocker bloqueio(cbProduto);
    cbProduto->clear();
    for (const TProduto &p : m_produtos)
      cbProduto->addItem(p.produto.desc_produto);
    // The signal is blocked here, so ProdutoEscolhido is called directly below to reset the price
    // field.
    cbProduto->setCurrentIndex(-1);
  }
  ProdutoEscolhido();
}

void TfmPagviaVendaFrota::ProdutoEscolhido() {
  // The price last typed for this product is offered again.
  m_valor.Limpa();
  const int i = cbProduto->currentIndex();
  qint64 milesimos = 0;
  // LeValorUnitario refuses text that is not a price with three decimals within kMaxValorUnitario,
  // which is also this field's maximum.
  if (i >= 0 &&
      Frota::LeValorUnitario(m_memoria.ValorStr(m_produtos[i].produto.cod_produto), &milesimos))
    m_valor.Define(milesimos);
  MostraCampo(edCombValor, m_valor);
  CalculaItem();
}

void TfmPagviaVendaFrota::MostraCampo(QLineEdit *ed, const TCampoMilesimos &campo) {
  ed->setText(campo.Texto());
  // The cursor goes to the end, beside the right-aligned last digit.
  ed->setCursorPosition(int(ed->text().size()));
}

void TfmPagviaVendaFrota::CalculaItem() {
  // an empty field counts as zero
  edCombValorTotal->setText(
      Frota::FormataCentavos(Frota::TotalItemCentavos(m_qtd.Valor(), m_valor.Valor())));
}

void TfmPagviaVendaFrota::EstadoBotoes() {
  // For example plate and odometer filled, quantity 0,000 and a price typed keeps Confirma off;
  // Finalizar turns on only once the list has items and no confirmable item is pending, which
  // InsereItem ensures by clearing the quantity.
  const bool confirma = !edPlaca->text().isEmpty() && !edHodometro->text().isEmpty() &&
                        m_qtd.Valor() > 0 && m_valor.Valor() > 0 && cbProduto->currentIndex() >= 0;
  btInserirLista->setEnabled(confirma);
  btFinalizarVenda->setEnabled(!m_itens.isEmpty() && !confirma);
}

void TfmPagviaVendaFrota::Avisa(const QString &texto) {
  lbAviso->setText(texto);
}

bool TfmPagviaVendaFrota::eventFilter(QObject *obj, QEvent *ev) {
  // Every object the filter sees is recorded; TeclaPrevia treats the last one as the key's target.
  m_receptor = obj;
  return TfmApl::eventFilter(obj, ev);
}

bool TfmPagviaVendaFrota::TeclaPrevia(QKeyEvent *e) {
  QWidget *foco = qobject_cast<QWidget *>(m_receptor);
  if (foco == edCombQtd)
    return TeclaMilesimos(edCombQtd, m_qtd, e);
  if (foco == edCombValor)
    return TeclaMilesimos(edCombValor, m_valor, e);
  // Enter moves on everywhere, on a button too (Space or the button's
  // letter presses it).
  return TfmApl::TeclaPrevia(e);
}

bool TfmPagviaVendaFrota::TeclaMilesimos(QLineEdit *ed, TCampoMilesimos &campo, QKeyEvent *e) {
  const bool quantidade = ed == edCombQtd;
  const QString nome = quantidade ? QStringLiteral("Quantidade") : QStringLiteral("Valor unitário");
  const int tecla = e->key();
  // Returning false leaves Tab and Backtab to the form's own focus handling.
  if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
    return false; // moving between fields stays the form's
  if (tecla == Qt::Key_Escape)
    return TfmApl::TeclaPrevia(e);
  // Enter leaves the field only when it holds digits; on an empty field it is swallowed and the
  // focus stays.
  if (EhEnter(e)) {
    if (!campo.Vazio())
      NextCampo();
    return true;
  }
  // With Ctrl, Alt or Meta held even a digit falls to the last branch and is swallowed, so
  // shortcuts such as Ctrl+V cannot paste into the field.
  const bool comando = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  bool mudou = false;
  if (tecla == Qt::Key_Backspace) {
    mudou = campo.Apaga();
  } else if (!comando && tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
    mudou = campo.Digito(tecla - Qt::Key_0);
    // A refused digit names the maximum, e.g. 99999999 for a quantity is shown as 99999,999 with
    // the regional decimal separator.
    if (!mudou) {
      const qint64 max = campo.Maximo();
      Avisa(nome + QStringLiteral(": no máximo ") +
            (quantidade ? Frota::FormataQuantidade(max) : Frota::FormataValorUnitario(max)) +
            QLatin1Char('.'));
      return true;
    }
  } else {
    // Other printable keys warn; arrows, Delete and other non-printing keys are consumed silently,
    // so the cursor never moves inside the field.
    if (!comando && !e->text().isEmpty() && e->text().at(0).isPrint())
      Avisa(nome + QStringLiteral(": somente dígitos."));
    return true;
  }
  // Backspace on an empty field changes nothing, so nothing is redrawn.
  if (mudou) {
    Avisa(QString());
    MostraCampo(ed, campo);
    CalculaItem();
    EstadoBotoes();
  }
  return true;
}

void TfmPagviaVendaFrota::InsereItem() {
  const int i = cbProduto->currentIndex();
  // The enabled check repeats EstadoBotoes' rules in case the slot is reached by the button's
  // shortcut while it should not act.
  if (!btInserirLista->isEnabled() || i < 0)
    return;
  const TProduto &p = m_produtos[i];
  const TGrupo &g = m_grupos[p.grupo];
  const Frota::TItemFrota item{
      g.codigo,      g.descricao,    p.produto.cod_produto, p.produto.desc_produto,
      m_qtd.Valor(), m_valor.Valor()};
  // The new total is computed on a copy, so a refused item leaves the list and total as they were.
  QVector<Frota::TItemFrota> itens = m_itens;
  itens.append(item);
  qint64 total = 0;
  if (!Frota::TotalListaCentavos(itens, &total)) {
    AplMsg_Erro(QStringLiteral("O valor total da venda passaria do limite de ") +
                Frota::FormataCentavos(Frota::kMaxTotalCentavos) +
                QStringLiteral(". O item não foi incluído."));
    edCombQtd->setFocus();
    return;
  }
  m_itens = itens;
  m_totalCentavos = total;

  const int linha = dbgLista->rowCount();
  dbgLista->insertRow(linha);
  // The third column shows the unit price; the running total appears only in edValorTotal.
  const QString celulas[] = {item.descricao, Frota::FormataQuantidade(item.quantidade),
                             Frota::FormataValorUnitario(item.valorUnitario)};
  for (int c = 0; c < 3; ++c) {
    auto *cel = new QTableWidgetItem(celulas[c]);
    if (c > 0)
      cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dbgLista->setItem(linha, c, cel);
  }
  dbgLista->scrollToBottom();

  // The field's text as shown (e.g. "5,990") is stored; a write failure only warns, since the item
  // is already in the list.
  if (!m_memoria.Lembra(g.codigo, item.codigo, item.valorUnitario, edCombValor->text()))
    AplMsg_Erro(QStringLiteral("Erro: não foi possível gravar o valor unitário em ") +
                TMemoriaValorun::kArquivo + QLatin1Char('.'));

  edNroItens->setText(QString::number(m_itens.size()));
  edValorTotal->setText(Frota::FormataCentavos(m_totalCentavos));
  // Only the quantity is cleared; product and price stay, so the same product again needs just a
  // new quantity.
  m_qtd.Limpa();
  MostraCampo(edCombQtd, m_qtd);
  CalculaItem();
  EstadoBotoes();

  // Yes returns to the group choice; No verifies the whole sale and closes it as confirmed only
  // when it passes, otherwise the focus goes to the field VerificaVenda names.
  if (SimNao(QStringLiteral("Deseja lançar novo produto ?"), QString(), true) == IDYES) {
    cbGrupo->setFocus();
    return;
  }
  if (VerificaVenda()) {
    m_confirmada = true;
    accept();
  }
}

void TfmPagviaVendaFrota::FinalizaVenda() {
  if (!btFinalizarVenda->isEnabled() || !VerificaVenda())
    return;
  if (SimNao(QStringLiteral("Deseja Finalizar a Venda ?")) == IDYES) {
    m_confirmada = true;
    accept();
  } else {
    cbGrupo->setFocus();
  }
}

bool TfmPagviaVendaFrota::VerificaVenda() {
  // Checked in order plate, plate shape, odometer, total; the first failure stops and focuses its
  // field.
  const QString placa = edPlaca->text();
  if (placa.isEmpty()) {
    AplMsg_Erro(QStringLiteral("Informe a placa do veículo."));
    edPlaca->setFocus();
    return false;
  }
  if (!Frota::PlacaValida(placa)) {
    AplMsg_Erro(QStringLiteral("Erro na formatação(XXX9999,XXX9X99) da placa: ") + placa);
    edPlaca->setFocus();
    return false;
  }
  if (edHodometro->text().isEmpty()) {
    AplMsg_Erro(QStringLiteral("Informe o hodômetro do veículo."));
    edHodometro->setFocus();
    return false;
  }
  // Items can all round to nothing: 0,001 times 0,004 is 0,000004, which gives 0 cents.
  if (m_itens.isEmpty() || m_totalCentavos <= 0) {
    AplMsg_Erro(QStringLiteral("O valor total da venda deve ser maior que zero."));
    cbGrupo->setFocus();
    return false;
  }
  return true;
}

// Escape and closing the window come here; answering No keeps the sale open.
void TfmPagviaVendaFrota::reject() {
  if (SimNao(QStringLiteral("Deseja interromper a Venda?"), QString(), true) == IDYES)
    TfmApl::reject();
}

void TfmPagviaVendaFrota::showEvent(QShowEvent *e) {
  TfmApl::showEvent(e);
  if (m_janela)
    move(m_janela->frameGeometry().topLeft() + QPoint(6, 20));
  edPlaca->setFocus();
}

void TfmPagviaVendaFrota::GetDadosForm(QString &p_placa, QString &p_hodometro,
                                       QString &p_valortotal, QString &p_dadosveiculo) const {
  p_placa = edPlaca->text();
  p_hodometro = edHodometro->text();
  // Whole cents with no separators, e.g. 26955 for 269,55.
  p_valortotal = QString::number(m_totalCentavos);
  p_dadosveiculo =
      Frota::DadosVeiculo(edPlaca->text(), edHodometro->text(), edMatricula->text(), m_itens);
}

TResultadoVendaFrota TfmPagviaVendaFrota::Resultado() const {
  TResultadoVendaFrota r;
  r.confirmada = m_confirmada;
  // An unconfirmed sale carries nothing but confirmada set to false.
  if (!m_confirmada)
    return r;
  GetDadosForm(r.placa, r.hodometro, r.valorTotal, r.dadosVeiculo);
  r.valorCentavos = m_totalCentavos;
  return r;
}
