#pragma once
// In-memory table with named, typed fields and a current record, the shape of
// every local table of the terminal (configuration, journal, last receipt,
// fleet unit prices). Values are held as QVariant; a null QVariant is an empty
// field. Record numbers (RecNo) are 1-based; 0 means no current record.
#include <QBitArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum class TTipoCampo { String, Integer, Float, Currency, DateTime, Memo };

struct TDefCampo {
  QString nome;
  TTipoCampo tipo = TTipoCampo::String;
  int tamanho = 0; // strings only: the most characters the field keeps
};

class TDataSet;

// A light handle on one field of a dataset's current record.
class TField {
public:
  TField(TDataSet *ds, int indice) : m_ds(ds), m_indice(indice) {}
  const QString &FieldName() const;
  TTipoCampo DataType() const;
  int Size() const;
  bool IsNull() const;
  QString AsString() const;   // the value as text (regional formats)
  int AsInteger() const;      // 0 when empty or not a number
  double AsFloat() const;     // 0 when empty
  QDateTime AsDateTime() const;
  QVariant Value() const;
  // Setting a field of a browsed record puts the dataset in edit mode first.
  void SetAsString(const QString &v); // converted to the field's type; strings are cut to size
  void SetAsInteger(int v);
  void SetAsFloat(double v);
  void SetAsDateTime(const QDateTime &v);
  void Clear();
  // Converts text as the dataset files do; false when the text does not convert.
  bool SetDeTexto(const QString &v);

private:
  TDataSet *m_ds;
  int m_indice;
};

class TDataSet {
public:
  enum TEstado { dsInactive, dsBrowse, dsEdit, dsInsert };

  TDataSet() = default;
  explicit TDataSet(QVector<TDefCampo> campos);
  void DefineCampos(QVector<TDefCampo> campos); // closes and empties

  const QVector<TDefCampo> &Campos() const { return m_campos; }
  int FieldCount() const { return m_campos.size(); }
  int IndiceCampo(const QString &nome) const; // -1 when missing
  bool TemCampo(const QString &nome) const { return IndiceCampo(nome) >= 0; }
  TField FieldByName(const QString &nome); // a missing name is a programming error (asserts)
  TField Fields(int indice) { return TField(this, indice); }

  void Open();
  void Close(); // an in-memory table loses its records when closed
  bool Active() const { return m_estado != dsInactive; }
  TEstado State() const { return m_estado; }
  void EmptyDataSet();

  int RecordCount() const { return m_registros.size(); }
  int RecNo() const { return m_atual + 1; }
  void SetRecNo(int n); // clamps into range
  bool IsEmpty() const { return m_registros.isEmpty(); }
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  void First();
  void Last();
  void Next();
  void Prior();

  void Append();         // new empty record at the end, in insert mode (posts a pending edit first)
  void Edit();           // edit the current record; on an empty dataset appends one
  void Post();           // ends insert/edit mode
  void Cancel();         // drops an insert, restores an edit
  void Delete();         // deletes the current record

  // A value as text with the regional formats (empty when null).
  static QString TextoDoValor(const TDefCampo &def, const QVariant &v);

  // Raw access, for the file reader/writer and callers that need speed.
  const QVariant &Valor(int registro, int campo) const { return m_registros[registro][campo]; }
  const QVariant &ValorAtual(int campo) const;
  void DefineValorAtual(int campo, const QVariant &v);

private:
  friend class TField;
  QVector<TDefCampo> m_campos;
  QVector<QVector<QVariant>> m_registros;
  QVector<QVariant> m_copia; // the record before Edit, for Cancel
  int m_atual = -1;
  TEstado m_estado = dsInactive;
  bool m_eof = true;
  bool m_bof = true;
};

// The text file form of datasets (see DataSetTexto.cpp for the line layout).
namespace DataSetTexto {
// Full path of a dataset file in the terminal folder.
QString Caminho(const QString &pasta, const QString &nome);
bool LerTexto(const QString &pasta, const QString &nome, TDataSet &ds);
bool GravarTexto(const QString &pasta, const QString &nome, TDataSet &ds);
// Same, on bytes (Windows-1252, CR LF). lidos, when given, receives for every
// record the fields whose line held a value that was taken (an integer read
// as 0 from an empty value, or a value that did not convert, is not).
void LerBytes(const QByteArray &conteudo, TDataSet &ds, QVector<QBitArray> *lidos = nullptr);
QByteArray GravarBytes(TDataSet &ds);
// Appends the lines of one record (row indice, written with record number numero).
void AcrescentaRegistro(const TDataSet &ds, int indice, int numero, QByteArray &saida);
void InicializaClientDataSet(TDataSet &ds);
// The text without characters of code 0 to 31, which would split the one line
// a value has in these files.
QString SemControle(QString texto);
} // namespace DataSetTexto
