/*
 * TModeloListaTrans shows the journal dataset through the fixed column list Colunas, resolving
 * each column's field name to a dataset index on every Recarrega. The model holds no copy of the
 * data: it reads the dataset on each call, and it is reset only when the window's Recarrega is
 * called after a change. The constructor builds the table, the detail box and the button, forwards
 * button clicks to the GerarArquivo signal, and refreshes the detail box when the current row
 * changes.
 */
#include "host/janela/TfmListaTransacao.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The journal dataset as a read-only table of the window's columns.
class TModeloListaTrans : public QAbstractTableModel {
public:
  explicit TModeloListaTrans(TDataSet *ds, QObject *parent)
      : QAbstractTableModel(parent), g_ds(ds) {}

  // Indices are looked up again on each reload; a column whose field the dataset lacks gets a
  // negative index, and its cells stay blank.
  void Recarrega() {
    beginResetModel();
    g_indices.clear();
    for (const auto &c : TfmListaTransacao::Colunas())
      g_indices.append(g_ds->IndiceCampo(QLatin1String(c.campo)));
    endResetModel();
  }

  int rowCount(const QModelIndex &pai) const override {
    // A flat table: any valid parent has no children.
    return pai.isValid() ? 0 : g_ds->RecordCount();
  }
  int columnCount(const QModelIndex &pai) const override {
    return pai.isValid() ? 0 : int(TfmListaTransacao::Colunas().size());
  }

  QVariant data(const QModelIndex &i, int papel) const override {
    // Rows at or past RecordCount and columns without a resolved index give no data instead of
    // reading outside the dataset.
    if (!i.isValid() || i.row() >= g_ds->RecordCount() || i.column() >= g_indices.size())
      return {};
    if (papel == Qt::TextAlignmentRole)
      return QVariant::fromValue(TfmListaTransacao::Colunas()[i.column()].alinhamento |
                                 Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
      return {};
    const int campo = g_indices[i.column()];
    if (campo < 0)
      return {};
    const QVariant &v = g_ds->Valor(i.row(), campo);
    // A null field shows as empty text rather than as missing data.
    if (v.isNull())
      return QString();
    // DateTime fields show as day/month/year with hours, minutes and seconds; every other type
    // uses QVariant's string form.
    if (g_ds->Campos()[campo].tipo == TTipoCampo::DateTime)
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
  }

  QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
    // Vertical headers and other roles fall back to the base class; the horizontal titles come
    // from Colunas.
    if (o != Qt::Horizontal || papel != Qt::DisplayRole ||
        secao >= TfmListaTransacao::Colunas().size())
      return QAbstractTableModel::headerData(secao, o, papel);
    return QString::fromUtf8(TfmListaTransacao::Colunas()[secao].titulo);
  }

private:
  TDataSet *g_ds;
  QVector<int> g_indices;
};

const QVector<TfmListaTransacao::TColuna> &TfmListaTransacao::Colunas() {
  // The vector's order is the column order; a width of 0 leaves the grid's default width.
  static const QVector<TColuna> colunas = {
      {"NRO", " ", 31, Qt::AlignLeft},
      {"DATAHORA", "Data Hora", 113, Qt::AlignHCenter},
      {"IP", "IP Host", 174, Qt::AlignLeft},
      {"PORTA", "Porta Host", 61, Qt::AlignHCenter},
      {"SITUACAO", "Situação", 52, Qt::AlignHCenter},
      {"DESCTRANS", "Transação", 212, Qt::AlignLeft},
      {"CREDENCIADO", "Credenciado", 63, Qt::AlignRight},
      {"TERMINAL", "Terminal", 54, Qt::AlignRight},
      {"NSU", "Nsu", 49, Qt::AlignHCenter},
      {"NSU_REDE", "Nsu Rede", 75, Qt::AlignHCenter},
      {"CARTAO_MASCARA", "Cartão", 110, Qt::AlignLeft},
      {"VALOR", "Valor", 64, Qt::AlignRight},
      {"PARCELA", "Par", 0, Qt::AlignRight},
      {"CODRESP", "Erro", 24, Qt::AlignHCenter},
      {"DESCRESP", "Mensagem", 0, Qt::AlignLeft},
      {"CUPOM", "CUPOM", 0, Qt::AlignLeft},
  };
  return colunas;
}

TfmListaTransacao::TfmListaTransacao(const QString &pasta, TDataSet *mdListaTrans, QWidget *parent)
    : TfmApl(pasta, parent), g_ds(mdListaTrans) {
  setWindowTitle(QStringLiteral("TRANSAÇÃO"));
  setObjectName(QStringLiteral("fmListaTransacao"));
  resize(900, 420);

  g_gbTrans = new QGroupBox(QStringLiteral("Lista de Transações"), this);
  g_gbTrans->setObjectName(QStringLiteral("gbTrans"));
  g_lista = new QTableView(g_gbTrans);
  g_lista->setObjectName(QStringLiteral("Lista"));
  g_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  g_lista->setSelectionMode(QAbstractItemView::SingleSelection);
  g_lista->verticalHeader()->hide();
  g_modelo = new TModeloListaTrans(mdListaTrans, this);
  g_lista->setModel(g_modelo);

  g_btGerarArquivo = new QPushButton(QStringLiteral("Gerar Arquivo"), g_gbTrans);
  g_btGerarArquivo->setObjectName(QStringLiteral("btGerarArquivo"));
  g_btGerarArquivo->setToolTip(
      QString::fromUtf8("Gera o arquivo de log das transações na pasta \"log\" do terminal (%1).")
          .arg(QDir::toNativeSeparators(QDir(pasta).filePath(QStringLiteral("log")))));
  // The click is connected straight to the window's own signal, so a click re-emits GerarArquivo.
  connect(g_btGerarArquivo, &QPushButton::clicked, this, &TfmListaTransacao::GerarArquivo);

  g_detalhe = new QPlainTextEdit(g_gbTrans);
  g_detalhe->setObjectName(QStringLiteral("Detalhe"));
  g_detalhe->setReadOnly(true);
  g_detalhe->setFixedHeight(64);
  // selectionModel() exists only once setModel has run, so this connection must follow it.
  connect(g_lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfmListaTransacao::MostraDetalhe);

  auto *painel = new QVBoxLayout;
  painel->addWidget(g_btGerarArquivo);
  painel->addStretch();
  auto *esquerda = new QVBoxLayout;
  esquerda->addWidget(g_lista, 1);
  esquerda->addWidget(new QLabel(QStringLiteral("Motivo da falha de conexão:"), g_gbTrans));
  esquerda->addWidget(g_detalhe);
  auto *conteudo = new QHBoxLayout(g_gbTrans);
  conteudo->addLayout(esquerda, 1);
  conteudo->addLayout(painel);
  auto *janela = new QVBoxLayout(this);
  janela->addWidget(g_gbTrans);

  Recarrega();
}

// The button's black frame follows its place, known once the layout ran.
void TfmListaTransacao::showEvent(QShowEvent *e) {
  TfmApl::showEvent(e);
  // Activating the layout first gives the button its final geometry before its border is drawn.
  layout()->activate();
  ColorBordaComponente(g_btGerarArquivo, Qt::black, false);
}

void TfmListaTransacao::resizeEvent(QResizeEvent *e) {
  TfmApl::resizeEvent(e);
  ColorBordaComponente(g_btGerarArquivo, Qt::black, false);
}

void TfmListaTransacao::Recarrega() {
  g_modelo->Recarrega();
  const QVector<TColuna> &colunas = Colunas();
  // Widths are reapplied after every model reset; columns with width 0 are left as the grid sets
  // them.
  for (int i = 0; i < colunas.size(); ++i)
    if (colunas[i].largura > 0)
      g_lista->setColumnWidth(i, colunas[i].largura);
  // After a reset the current row is usually -1, and then the detail box is cleared.
  MostraDetalhe();
}

void TfmListaTransacao::MostraDetalhe() {
  // one attempt a line: "IP1 https://host:porta: certificado expirado"
  const int linha = g_lista->currentIndex().row();
  const int campo = g_ds->IndiceCampo(QStringLiteral("MOTIVO_CONEXAO"));
  const QString motivo = linha >= 0 && linha < g_ds->RecordCount() && campo >= 0
                             ? g_ds->Valor(linha, campo).toString()
                             : QString();
  // Attempts arrive joined by "; " and are split one per line.
  g_detalhe->setPlainText(QString(motivo).replace(QStringLiteral("; "), QStringLiteral("\n")));
}
