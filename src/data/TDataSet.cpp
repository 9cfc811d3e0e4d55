/*
 * Holds in-memory table records as rows of QVariant, plus a current row and a Delphi-style state
 * (inactive, browse, edit, insert). TField is only a dataset pointer and a column index. Every
 * read goes through ValorAtual and every write through DefineValorAtual, which switches a browsed
 * record into edit mode. Navigation and Append call Post first, so a pending edit is kept rather
 * than lost. Text conversions go through Regional, so TextoDoValor and SetDeTexto use the same
 * formats and text written by one reads back with the other.
 */
#include "data/TDataSet.h"

#include "data/Regional.h"

// ---------------------------------------------------------------- TField

const QString &TField::FieldName() const { return m_ds->m_campos[m_indice].nome; }
// A handle stores only the index and looks up the definition on each call, so after DefineCampos
// it reflects the new definitions.
TTipoCampo TField::DataType() const { return m_ds->m_campos[m_indice].tipo; }
int TField::Size() const { return m_ds->m_campos[m_indice].tamanho; }

// With no current record, ValorAtual gives a null value, so the field reads as empty.
QVariant TField::Value() const { return m_ds->ValorAtual(m_indice); }
bool TField::IsNull() const { return m_ds->ValorAtual(m_indice).isNull(); }

QString TField::AsString() const {
  return TDataSet::TextoDoValor(m_ds->m_campos[m_indice], m_ds->ValorAtual(m_indice));
}

// Text fields are parsed after trimming; "12a" or "" gives 0.
int TField::AsInteger() const {
  const QVariant &v = m_ds->ValorAtual(m_indice);
  if (v.isNull())
    return 0;
  if (DataType() == TTipoCampo::String || DataType() == TTipoCampo::Memo) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
  }
  return v.toInt();
}

// Text fields are parsed with the regional decimal separator: "4,599" gives 4.599 in pt_BR. Text
// that does not parse gives 0.
double TField::AsFloat() const {
  const QVariant &v = m_ds->ValorAtual(m_indice);
  if (v.isNull())
    return 0.0;
  if (DataType() == TTipoCampo::String || DataType() == TTipoCampo::Memo) {
    double d = 0;
    return Regional::LeFloat(v.toString(), &d) ? d : 0.0;
  }
  return v.toDouble();
}

// A text field is parsed with LeDataHora; unreadable text gives an invalid QDateTime.
QDateTime TField::AsDateTime() const {
  const QVariant &v = m_ds->ValorAtual(m_indice);
  if (v.isNull())
    return QDateTime();
  if (DataType() == TTipoCampo::DateTime)
    return v.toDateTime();
  QDateTime d;
  Regional::LeDataHora(v.toString(), &d);
  return d;
}

// Text that does not convert empties the field instead of keeping its old value: "abc" into an
// Integer field leaves it null.
void TField::SetAsString(const QString &v) {
  if (!SetDeTexto(v))
    m_ds->DefineValorAtual(m_indice, QVariant());
}

// Returns false without touching the value, which lets file readers tell taken values from
// rejected ones.
bool TField::SetDeTexto(const QString &v) {
  switch (DataType()) {
  case TTipoCampo::String: {
    const int tam = Size();
    // Cut to the defined size: with size 3, "abcd" is stored as "abc". A size of 0 means no limit.
    m_ds->DefineValorAtual(m_indice, tam > 0 && v.size() > tam ? v.left(tam) : v);
    return true;
  }
  case TTipoCampo::Memo:
    m_ds->DefineValorAtual(m_indice, v);
    return true;
  case TTipoCampo::Integer: {
    // Only exactly empty text is null. "  " trims to nothing, fails toInt and returns false.
    if (v.isEmpty()) {
      m_ds->DefineValorAtual(m_indice, QVariant());
      return true;
    }
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok)
      return false;
    m_ds->DefineValorAtual(m_indice, n);
    return true;
  }
  case TTipoCampo::Float:
  case TTipoCampo::Currency: {
    if (v.isEmpty()) {
      m_ds->DefineValorAtual(m_indice, QVariant());
      return true;
    }
    double d = 0;
    if (!Regional::LeFloat(v, &d))
      return false;
    m_ds->DefineValorAtual(m_indice, d);
    return true;
  }
  case TTipoCampo::DateTime: {
    if (v.isEmpty()) {
      m_ds->DefineValorAtual(m_indice, QVariant());
      return true;
    }
    QDateTime d;
    if (!Regional::LeDataHora(v, &d))
      return false;
    m_ds->DefineValorAtual(m_indice, d);
    return true;
  }
  }
  // Reached only with a value outside the enum.
  return false;
}

// An integer cannot become a date-time, so a DateTime field is emptied. Float and Currency fields
// store it as a double.
void TField::SetAsInteger(int v) {
  if (DataType() == TTipoCampo::String || DataType() == TTipoCampo::Memo)
    SetAsString(QString::number(v));
  else if (DataType() == TTipoCampo::Integer)
    m_ds->DefineValorAtual(m_indice, v);
  else if (DataType() == TTipoCampo::DateTime)
    m_ds->DefineValorAtual(m_indice, QVariant());
  else
    m_ds->DefineValorAtual(m_indice, static_cast<double>(v));
}

// An Integer field truncates toward zero: 2.9 gives 2 and -2.9 gives -2. A DateTime field receives
// the formatted number, which LeDataHora rejects, so it ends null.
void TField::SetAsFloat(double v) {
  if (DataType() == TTipoCampo::Float || DataType() == TTipoCampo::Currency)
    m_ds->DefineValorAtual(m_indice, v);
  else if (DataType() == TTipoCampo::Integer)
    m_ds->DefineValorAtual(m_indice, static_cast<int>(v));
  else
    SetAsString(Regional::FormataFloat(v));
}

// An invalid date-time stores null in a DateTime field and an empty string elsewhere.
void TField::SetAsDateTime(const QDateTime &v) {
  if (DataType() == TTipoCampo::DateTime)
    m_ds->DefineValorAtual(m_indice, v.isValid() ? QVariant(v) : QVariant());
  else
    SetAsString(Regional::FormataDataHora(v));
}

void TField::Clear() { m_ds->DefineValorAtual(m_indice, QVariant()); }

// ---------------------------------------------------------------- TDataSet

QString TDataSet::TextoDoValor(const TDefCampo &def, const QVariant &v) {
  // Floats use FormataFloat, not FormataValor, so 1234.5 becomes "1234,5" in pt_BR, with no
  // grouping that LeFloat would reject.
  if (v.isNull())
    return QString();
  switch (def.tipo) {
  case TTipoCampo::Integer:
    return QString::number(v.toInt());
  case TTipoCampo::Float:
  case TTipoCampo::Currency:
    return Regional::FormataFloat(v.toDouble());
  case TTipoCampo::DateTime:
    return Regional::FormataDataHora(v.toDateTime());
  case TTipoCampo::String:
  case TTipoCampo::Memo:
    break;
  }
  return v.toString();
}

TDataSet::TDataSet(QVector<TDefCampo> campos) { DefineCampos(std::move(campos)); }

// Closing first drops records built for the old field count, so no row is ever read with the wrong
// number of columns.
void TDataSet::DefineCampos(QVector<TDefCampo> campos) {
  Close();
  m_campos = std::move(campos);
}

int TDataSet::IndiceCampo(const QString &nome) const {
  for (int i = 0; i < m_campos.size(); ++i)
    if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

TField TDataSet::FieldByName(const QString &nome) {
  const int i = IndiceCampo(nome);
  // Without asserts, a missing name falls back to the first field.
  Q_ASSERT_X(i >= 0, "TDataSet::FieldByName", qPrintable(nome));
  return TField(this, i < 0 ? 0 : i);
}

// Only an inactive dataset is reset; calling Open on an open one keeps its records.
void TDataSet::Open() {
  if (m_estado == dsInactive) {
    m_estado = dsBrowse;
    m_registros.clear();
    m_atual = -1;
    m_eof = m_bof = true;
  }
}

void TDataSet::Close() {
  m_estado = dsInactive;
  m_registros.clear();
  m_copia.clear();
  m_atual = -1;
  m_eof = m_bof = true;
}

// Keeps the definitions and the active state, and drops any pending edit without restoring it.
void TDataSet::EmptyDataSet() {
  if (m_estado == dsInactive)
    return;
  m_registros.clear();
  m_copia.clear();
  m_atual = -1;
  m_estado = dsBrowse;
  m_eof = m_bof = true;
}

// The 1-based n is clamped: with 3 records, 0 selects the first and 99 the third.
void TDataSet::SetRecNo(int n) {
  if (m_registros.isEmpty())
    return;
  Post();
  m_atual = qBound(0, n - 1, int(m_registros.size()) - 1);
  m_eof = m_bof = false;
}

// On an empty dataset both Bof and Eof are set and there is no current record, so a "First; while
// !Eof" loop does not run.
void TDataSet::First() {
  Post();
  m_atual = m_registros.isEmpty() ? -1 : 0;
  m_bof = true;
  m_eof = m_registros.isEmpty();
}

// Eof is set even when records exist, so a loop driven by Eof after Last ends at once.
void TDataSet::Last() {
  Post();
  m_atual = int(m_registros.size()) - 1;
  m_eof = true;
  m_bof = m_registros.isEmpty();
}

// At the last record the position stays put and only Eof is raised.
void TDataSet::Next() {
  Post();
  if (m_atual + 1 < m_registros.size()) {
    ++m_atual;
    m_eof = false;
  } else {
    m_eof = true;
  }
  m_bof = false;
}

// At the first record the position stays put and only Bof is raised. Eof is always cleared.
void TDataSet::Prior() {
  Post();
  if (m_atual > 0) {
    --m_atual;
    m_bof = false;
  } else {
    m_bof = true;
  }
  m_eof = false;
}

// The new row has one null per field and becomes current, in insert mode.
void TDataSet::Append() {
  if (m_estado == dsInactive)
    Open();
  Post();
  m_registros.append(QVector<QVariant>(m_campos.size()));
  m_atual = int(m_registros.size()) - 1;
  m_estado = dsInsert;
  m_eof = m_bof = false;
}

// m_copia keeps the row as it was, for Cancel. On an empty dataset Edit appends instead, leaving
// insert mode.
void TDataSet::Edit() {
  if (m_estado == dsInactive)
    Open();
  if (m_estado == dsEdit || m_estado == dsInsert)
    return;
  if (m_registros.isEmpty()) {
    Append();
    return;
  }
  m_copia = m_registros[m_atual];
  m_estado = dsEdit;
}

// Values are already written into the row, so posting only leaves the mode and drops the copy.
void TDataSet::Post() {
  if (m_estado == dsEdit || m_estado == dsInsert) {
    m_estado = dsBrowse;
    m_copia.clear();
  }
}

// Cancelling an insert removes the row. The current index moves back when the row was last, or
// becomes -1 when none remain.
void TDataSet::Cancel() {
  if (m_estado == dsInsert) {
    m_registros.removeAt(m_atual);
    m_atual = qMin(m_atual, int(m_registros.size()) - 1);
  } else if (m_estado == dsEdit) {
    m_registros[m_atual] = m_copia;
  }
  if (m_estado != dsInactive)
    m_estado = dsBrowse;
  m_copia.clear();
}

// Deletes without any undo and keeps the current index on the row that moved into its place, or
// the new last row.
void TDataSet::Delete() {
  if (m_registros.isEmpty() || m_atual < 0)
    return;
  m_registros.removeAt(m_atual);
  m_copia.clear();
  if (m_estado != dsInactive)
    m_estado = dsBrowse;
  if (m_atual >= m_registros.size())
    m_atual = int(m_registros.size()) - 1;
  m_eof = m_registros.isEmpty();
  m_bof = m_registros.isEmpty();
}

// A function-static null value lets every path return a reference, even when there is no current
// row.
const QVariant &TDataSet::ValorAtual(int campo) const {
  static const QVariant vazio;
  if (m_atual < 0 || m_atual >= m_registros.size())
    return vazio;
  return m_registros[m_atual][campo];
}

// Writing to an inactive or empty dataset goes through Edit, then Open, then Append. Setting any
// field of a closed dataset therefore creates record 1 in insert mode.
void TDataSet::DefineValorAtual(int campo, const QVariant &v) {
  if (m_estado == dsBrowse || m_estado == dsInactive)
    Edit();
  // Reached only if no row could be made current.
  if (m_atual < 0)
    return;
  m_registros[m_atual][campo] = v;
}
