/*
 * Shows the host's debt list for one CPF in a modal grid, closed with OK from Imprimir or Cancel
 * from Fechar. The constructor defines the twelve fields of mdGrid, builds a read-only model that
 * shows ten of them, and opens the emptied record set. SetDados then appends one record per debt,
 * resets the model, resizes the columns and selects the first row. It has to run before the dialog
 * is shown, because showEvent enables Imprimir from the record count.
 */
#include "app/TfmPagviaServListaDividas.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct TColuna {
  const char *campo;
  const char *titulo;
  Qt::Alignment alinhamento;
  int largura; // 0: from the field's size
};

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignVCenter;
const Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;

// Grid order of the ten shown columns, with NOME titled PRODUTO. Each campo must be a field of
// CamposGrid, because its index is looked up there.
const TColuna kColunas[] = {
    {"CARTAO", "CARTAO", kEsquerda, 0},     {"TIPO", "TIPO", kEsquerda, 104},
    {"NOME", "PRODUTO", kEsquerda, 0},      {"DATALAN", "DATA LANCTO", kCentro, 0},
    {"DATAVEN", "DATA VENCTO", kCentro, 0}, {"VALOR", "VALOR", kDireita, 127},
    {"JUROS", "JUROS", kDireita, 77},       {"MULTA", "MULTA", kDireita, 84},
    {"DESCONTO", "DESCONTO", kDireita, 0},  {"TOTAL", "TOTAL", kDireita, 104},
};
constexpr int kNumColunas = int(sizeof kColunas / sizeof kColunas[0]);

// Built once on the first call and shared by the constructor and AjustaLarguras; tamanho is the
// field size used for column widths.
const QVector<TDefCampo> &CamposGrid() {
  static const QVector<TDefCampo> campos = {
      {QStringLiteral("CARTAO"), TTipoCampo::String, 20},
      {QStringLiteral("TIPO"), TTipoCampo::String, 15},
      {QStringLiteral("NOME"), TTipoCampo::String, 25},
      {QStringLiteral("DATALAN"), TTipoCampo::String, 12},
      {QStringLiteral("DATAVEN"), TTipoCampo::String, 12},
      {QStringLiteral("VALOR"), TTipoCampo::String, 20},
      {QStringLiteral("JUROS"), TTipoCampo::String, 20},
      {QStringLiteral("MULTA"), TTipoCampo::String, 10},
      {QStringLiteral("DESCONTO"), TTipoCampo::String, 10},
      {QStringLiteral("TOTAL"), TTipoCampo::String, 20},
      {QStringLiteral("ID_PRODUTO"), TTipoCampo::String, 10},
      {QStringLiteral("ID_TRANSACAO"), TTipoCampo::String, 12},
  };
  return campos;
}

} // namespace

// Read-only view of mdGrid for the grid: the shown columns, their titles and
// alignments, and the row indicator on the current row.
class TModeloGridDividas : public QAbstractTableModel {
public:
  // Caches each column's field index once. This needs the fields already defined, which is why the
  // constructor calls DefineCampos before it creates the model.
  explicit TModeloGridDividas(TDataSet &ds, QObject *parent)
      : QAbstractTableModel(parent), m_ds(ds) {
    for (int c = 0; c < kNumColunas; ++c)
      m_indices[c] = ds.IndiceCampo(QLatin1String(kColunas[c].campo));
  }
  int rowCount(const QModelIndex &pai = {}) const override {
    return pai.isValid() ? 0 : m_ds.RecordCount();
  }
  int columnCount(const QModelIndex &pai = {}) const override {
    return pai.isValid() ? 0 : kNumColunas;
  }
  QVariant data(const QModelIndex &i, int papel) const override {
    if (!i.isValid())
      return {};
    if (papel == Qt::DisplayRole)
      return m_ds.Valor(i.row(), m_indices[i.column()]).toString();
    if (papel == Qt::TextAlignmentRole)
      return QVariant::fromValue(kColunas[i.column()].alinhamento);
    return {};
  }
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
    // Row titles hold only a marker: a right-pointing triangle on the current row and nothing on
    // the others.
    if (orientacao == Qt::Vertical)
      return papel == Qt::DisplayRole
                 ? QVariant(secao == m_atual ? QStringLiteral("\u25B6") : QString())
                 : QVariant();
    if (papel == Qt::DisplayRole)
      return QString::fromLatin1(kColunas[secao].titulo);
    if (papel == Qt::TextAlignmentRole) // numeric titles line up with their values
      return QVariant::fromValue(kColunas[secao].alinhamento == kDireita ? kDireita : kEsquerda);
    return {};
  }
  // After a reset the view has no current row yet. The marker therefore goes on the first row
  // whenever there is one, and nowhere (-1) on an empty set.
  void Recarrega() {
    beginResetModel();
    m_atual = m_ds.IsEmpty() ? -1 : 0;
    endResetModel();
  }
  // Only the two affected row titles are signalled: the old one loses the marker and the new one
  // gains it. A -1 on either side, as from an invalid index, skips that signal.
  void DefineAtual(int linha) {
    const int antes = m_atual;
    m_atual = linha;
    if (antes >= 0)
      emit headerDataChanged(Qt::Vertical, antes, antes);
    if (linha >= 0)
      emit headerDataChanged(Qt::Vertical, linha, linha);
  }

private:
  TDataSet &m_ds;
  int m_indices[kNumColunas];
  int m_atual = -1;
};

TfmPagviaServListaDividas::TfmPagviaServListaDividas(const QString &pasta, QWidget *parent)
    : TfmApl(pasta, parent) {
  setObjectName(QStringLiteral("fmPagviaServListaDividas"));
  setWindowTitle(QStringLiteral("Lista de Dívidas pelo CPF"));
  setModal(true);
  mdGrid.DefineCampos(CamposGrid());

  pnGrid = new QLabel(this);
  pnGrid->setObjectName(QStringLiteral("pnGrid"));
  pnGrid->setTextFormat(Qt::PlainText);
  pnGrid->setFrameShape(QFrame::Panel);
  pnGrid->setFrameShadow(QFrame::Raised);
  QFont fontePainel(QStringLiteral("MS Sans Serif"));
  fontePainel.setPixelSize(13);
  fontePainel.setBold(true);
  pnGrid->setFont(fontePainel);
  pnGrid->setAlignment(Qt::AlignCenter);
  pnGrid->setMinimumHeight(25);

  m_modelo = new TModeloGridDividas(mdGrid, this);
  Grid = new QTableView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setModel(m_modelo);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setShowGrid(true);
  Grid->setWordWrap(false);
  // The selected row stays marked when the grid loses the focus.
  QPalette paleta = Grid->palette();
  for (auto papel : {QPalette::Highlight, QPalette::HighlightedText})
    paleta.setColor(QPalette::Inactive, papel, paleta.color(QPalette::Active, papel));
  Grid->setPalette(paleta);
  QHeaderView *titulos = Grid->horizontalHeader();
  titulos->setSectionsClickable(true);
  titulos->setHighlightSections(true);
  titulos->setSectionResizeMode(QHeaderView::Interactive);
  titulos->setMouseTracking(true);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->verticalHeader()->setMinimumWidth(14);
  // The grid is still empty here, so columns without a fixed width take the larger of their title
  // and their field size. SetDados sizes them again once rows exist.
  AjustaLarguras();
  // The marker follows the selection made by keyboard or mouse, since the model itself does not
  // see the view's current row.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &atual) { m_modelo->DefineAtual(atual.row()); });

  btFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btFechar->setObjectName(QStringLiteral("btFechar"));
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btImprimir, &QPushButton::clicked, this, &QDialog::accept);

  auto *grade = new QVBoxLayout;
  grade->addWidget(pnGrid);
  grade->addWidget(Grid, 1);
  auto *botoes = new QVBoxLayout;
  botoes->addWidget(btFechar);
  botoes->addWidget(btImprimir);
  botoes->addStretch(1);
  auto *principal = new QHBoxLayout(this);
  principal->addLayout(grade, 1);
  principal->addLayout(botoes);
  resize(1193, 319);

  FormCreate();
}

TfmPagviaServListaDividas::~TfmPagviaServListaDividas() = default;

void TfmPagviaServListaDividas::FormCreate() {
  mdGrid.Open();
  mdGrid.EmptyDataSet();
  m_modelo->Recarrega();
}

// Imprimir is enabled from the records present at show time; an empty list leaves only Fechar
// usable.
void TfmPagviaServListaDividas::showEvent(QShowEvent *e) {
  TfmApl::showEvent(e);
  btImprimir->setEnabled(mdGrid.RecordCount() > 0);
}

// The CPF label is set even for an empty list, which returns before touching the grid. Rows are
// appended to whatever mdGrid already holds, and only FormCreate empties it.
void TfmPagviaServListaDividas::SetDados(const QString &cpf, const ArrayOfListaDividas &lista) {
  pnGrid->setText(QStringLiteral("CPF: ") + cpf);
  if (lista.isEmpty())
    return;
  for (const TRemListaDividas &d : lista) {
    mdGrid.Append();
    // All twelve fields are written, including the two identifiers the grid does not show, so each
    // record keeps the whole debt as the host sent it.
    const QPair<const char *, const QString *> valores[] = {
        {"CARTAO", &d.cartao},
        {"ID_PRODUTO", &d.id_produto},
        {"ID_TRANSACAO", &d.id_transacao},
        {"NOME", &d.nome},
        {"TIPO", &d.tipo},
        {"DATALAN", &d.datalan},
        {"DATAVEN", &d.dataven},
        {"VALOR", &d.valor},
        {"JUROS", &d.juros},
        {"MULTA", &d.multa},
        {"DESCONTO", &d.desconto},
        {"TOTAL", &d.total},
    };
    for (const auto &[campo, valor] : valores)
      mdGrid.FieldByName(QLatin1String(campo)).SetAsString(*valor);
    mdGrid.Post();
  }
  // The model is reset only after every record is posted. The widths are then recomputed with the
  // values present, and the first row is selected, which also moves the marker.
  mdGrid.First();
  m_modelo->Recarrega();
  AjustaLarguras();
  Grid->selectRow(0);
}

void TfmPagviaServListaDividas::AjustaLarguras() {
  // Columns without a set width are as wide as their field's size, their
  // title or their widest value, whichever is widest.
  const QFontMetrics fm(Grid->font());
  for (int c = 0; c < kNumColunas; ++c) {
    if (kColunas[c].largura > 0) {
      Grid->setColumnWidth(c, kColunas[c].largura);
      continue;
    }
    // The field's index in mdGrid is used to index CamposGrid, the list mdGrid's fields were
    // defined from. Example: with an average character width of 6 pixels, CARTAO (size 20) gets at
    // least 6 × 20 + 8 = 128 pixels, or more when its title or a value is wider.
    const int tamanho = CamposGrid()[mdGrid.IndiceCampo(QLatin1String(kColunas[c].campo))].tamanho;
    Grid->resizeColumnToContents(c);
    Grid->setColumnWidth(c, qMax(Grid->columnWidth(c), fm.averageCharWidth() * tamanho + 8));
  }
}
