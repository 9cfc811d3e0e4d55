// The text form in which every local table is kept: one line per field of every
// record, "%5.5d%-50s%s" (record number, field name padded to 50, value),
// Windows-1252, CR LF.
#include <QBitArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdio>

#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"
#include "data/Regional.h"
#include "data/TDataSet.h"
#include "data/TextoInteiro.h"

namespace {

constexpr int kColunaValor = 55; // 0-based start of the value (column 56)

inline bool ehBranco(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

QByteArrayView aparado(const char *p, qsizetype n) {
  qsizetype ini = 0;
  while (ini < n && ehBranco(p[ini]))
    ++ini;
  while (n > ini && ehBranco(p[n - 1]))
    --n;
  return QByteArrayView(p + ini, n - ini);
}

// The value of a field as written to the file: as shown, except that a memo
// loses its control characters, which would break the one-line form.
QString textoDoValor(const TDefCampo &def, const QVariant &v) {
  const QString s = TDataSet::TextoDoValor(def, v);
  return def.tipo == TTipoCampo::Memo ? DataSetTexto::SemControle(s) : s;
}

// Bounded slice of the value text for a field type; memo takes the rest of the line.
QString textoLido(const TDefCampo &def, const char *valor, qsizetype n) {
  qsizetype limite = n;
  switch (def.tipo) {
  case TTipoCampo::String:
    limite = def.tamanho + 16;
    break;
  case TTipoCampo::Integer:
    limite = 19;
    break;
  case TTipoCampo::Float:
  case TTipoCampo::Currency:
  case TTipoCampo::DateTime:
    limite = 23;
    break;
  case TTipoCampo::Memo: {
    const QByteArrayView v = aparado(valor, n);
    return Ansi::DeAnsi(v.data(), v.size());
  }
  }
  qsizetype tam = qMin(n, limite);
  while (tam > 0 && ehBranco(valor[tam - 1]))
    --tam;
  if (def.tipo == TTipoCampo::Integer && tam == 0)
    return QStringLiteral("0");
  return Ansi::DeAnsi(valor, tam);
}

} // namespace

namespace DataSetTexto {

QString Caminho(const QString &pasta, const QString &nome) {
  return QDir(pasta).filePath(nome);
}

QString SemControle(QString texto) {
  texto.removeIf([](QChar c) { return c.unicode() < 32; });
  return texto;
}

void InicializaClientDataSet(TDataSet &ds) {
  ds.Close();
  ds.Open();
  ds.EmptyDataSet();
}

void LerBytes(const QByteArray &conteudo, TDataSet &ds, QVector<QBitArray> *lidos) {
  InicializaClientDataSet(ds);
  if (lidos)
    lidos->clear();
  QHash<QByteArray, int> indice;
  const QVector<TDefCampo> &campos = ds.Campos();
  for (int i = 0; i < campos.size(); ++i)
    indice.insert(Ansi::ParaAnsi(campos[i].nome).toUpper(), i);

  QVector<QByteArray> nomesAnsi;
  for (const TDefCampo &c : campos)
    nomesAnsi.append(Ansi::ParaAnsi(c.nome));
  int previsto = 0; // fields come in declared order: try the next one first

  QByteArray chaveAnterior;
  int valores = 0;
  const char *p = conteudo.constData();
  const qsizetype total = conteudo.size();
  qsizetype ini = 0;
  while (ini < total) {
    qsizetype fim = ini;
    while (fim < total && p[fim] != '\n' && p[fim] != '\r')
      ++fim;
    const char *linha = p + ini;
    const qsizetype n = fim - ini;
    // next line: CR LF, LF or a lone CR all end a line
    ini = fim;
    if (ini < total && p[ini] == '\r')
      ++ini;
    if (ini < total && p[ini] == '\n')
      ++ini;

    // A line that is not a field line of a record (no record number, or no
    // field this table has) belongs to no record: a stray line, such as the
    // rest of a value a line break cut in two, neither starts a record nor
    // splits the one being read.
    const QByteArrayView chave = aparado(linha, qMin<qsizetype>(n, 5));
    if (chave.isEmpty() ||
        !std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (n <= 5)
      continue;
    const QByteArrayView nome = aparado(linha + 5, qMin<qsizetype>(n - 5, 50));
    int campo = -1;
    if (previsto < nomesAnsi.size() && nome == QByteArrayView(nomesAnsi[previsto])) {
      campo = previsto;
    } else {
      const auto it = indice.constFind(nome.toByteArray().toUpper());
      if (it == indice.constEnd())
        continue;
      campo = it.value();
    }
    if (chave != QByteArrayView(chaveAnterior)) {
      chaveAnterior = chave.toByteArray();
      ds.Append();
      previsto = 0;
      if (lidos)
        lidos->append(QBitArray(campos.size()));
    }
    previsto = campo + 1;
    const char *valor = linha + qMin<qsizetype>(n, kColunaValor);
    const qsizetype tam = n > kColunaValor ? n - kColunaValor : 0;
    const bool presente = !aparado(valor, tam).isEmpty();
    if (ds.Fields(campo).SetDeTexto(textoLido(campos[campo], valor, tam))) {
      ++valores;
      if (lidos && presente)
        lidos->last().setBit(campo);
    }
  }
  if (valores > 0 || ds.RecordCount() > 0) {
    ds.Post();
    ds.First();
  }
}

bool LerTexto(const QString &pasta, const QString &nome, TDataSet &ds) {
  InicializaClientDataSet(ds);
  QByteArray conteudo;
  if (ArquivoSeguro::Le(Caminho(pasta, nome), ArquivoSeguro::kLimiteDiario, conteudo) !=
      ArquivoSeguro::TLeitura::Lido)
    return false;
  LerBytes(conteudo, ds);
  return true;
}

namespace {
// Start of the line holding position pos (0 when pos is before the first byte).
qsizetype InicioLinha(const QByteArray &dados, qsizetype pos) {
  return pos < 0 ? 0 : dados.lastIndexOf('\n', pos) + 1;
}
} // namespace

QByteArray SemRegistroCortado(const QByteArray &dados, int campos, QByteArray &ultimaChave) {
  ultimaChave.clear();
  if (dados.isEmpty())
    return dados;
  // the lines of the last record share its five-character key
  qsizetype fim = dados.size();
  if (dados.endsWith('\n'))
    --fim;
  if (fim > 0 && dados[fim - 1] == '\r')
    --fim;
  const qsizetype inicioUltima = InicioLinha(dados, fim - 1);
  const QByteArray chave = dados.mid(inicioUltima, 5);
  qsizetype inicio = inicioUltima;
  int linhas = 1;
  while (inicio > 0) {
    const qsizetype anterior = InicioLinha(dados, inicio - 2);
    if (dados.mid(anterior, 5) != chave)
      break;
    inicio = anterior;
    ++linhas;
  }
  const bool inteiro =
      dados.endsWith('\n') && linhas >= campos && !dados.mid(inicio).contains('\0');
  if (inteiro) {
    ultimaChave = chave;
    return dados;
  }
  QByteArray resto = dados.left(inicio);
  if (!resto.isEmpty()) {
    const qsizetype ultima = InicioLinha(resto, resto.size() - 2);
    ultimaChave = resto.mid(ultima, 5);
  }
  return resto;
}

namespace {
// The field names padded to 50 columns, in Windows-1252.
QVector<QByteArray> nomesPreenchidos(const QVector<TDefCampo> &campos) {
  QVector<QByteArray> nomes;
  nomes.reserve(campos.size());
  for (const TDefCampo &c : campos) {
    QByteArray b = Ansi::ParaAnsi(c.nome);
    if (b.size() < 50)
      b.append(50 - b.size(), ' ');
    nomes.append(b);
  }
  return nomes;
}

void acrescentaRegistro(const TDataSet &ds, int indice, int numero,
                        const QVector<QByteArray> &nomes, QByteArray &saida) {
  const QVector<TDefCampo> &campos = ds.Campos();
  char chave[16];
  std::snprintf(chave, sizeof chave, "%5.5d", numero);
  for (int c = 0; c < campos.size(); ++c) {
    saida.append(chave);
    saida.append(nomes[c]);
    const QVariant &v = ds.Valor(indice, c);
    if (v.isNull()) {
    } else if (campos[c].tipo == TTipoCampo::String) {
      Ansi::Acrescenta(saida, v.toString());
    } else if (campos[c].tipo == TTipoCampo::Integer) {
      char n[16];
      saida.append(n, std::snprintf(n, sizeof n, "%d", v.toInt()));
    } else {
      Ansi::Acrescenta(saida, textoDoValor(campos[c], v));
    }
    saida.append("\r\n", 2);
  }
}
} // namespace

void AcrescentaRegistro(const TDataSet &ds, int indice, int numero, QByteArray &saida) {
  acrescentaRegistro(ds, indice, numero, nomesPreenchidos(ds.Campos()), saida);
}

QByteArray GravarBytes(TDataSet &ds) {
  ds.Post();
  const QVector<QByteArray> nomes = nomesPreenchidos(ds.Campos());
  QByteArray saida;
  saida.reserve(qsizetype(ds.RecordCount()) * ds.FieldCount() * 96);
  for (int r = 0; r < ds.RecordCount(); ++r)
    acrescentaRegistro(ds, r, r + 1, nomes, saida);
  return saida;
}

bool GravarTexto(const QString &pasta, const QString &nome, TDataSet &ds) {
  const int atual = ds.RecNo();
  const QByteArray dados = GravarBytes(ds);
  if (atual > 0)
    ds.SetRecNo(atual);
  return ArquivoSeguro::Grava(Caminho(pasta, nome), dados);
}

} // namespace DataSetTexto
