#include "host/TArquivoListaTrans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "data/ArquivoSeguro.h"

namespace {

// Disk kept for the pending file beyond its record: room for the answered
// copy of the largest record (a receipt of 999 characters, the longest texts).
constexpr qint64 kReservaPendente = 16 * 1024;

// Start of the line holding position pos (0 when pos is before the first byte).
qsizetype InicioLinha(const QByteArray &dados, qsizetype pos) {
  return pos < 0 ? 0 : dados.lastIndexOf('\n', pos) + 1;
}

// Bytes of the file without a last record that a crash cut short: one that
// does not end the file with a line end, holds a zero byte, or has fewer
// lines than the record has fields. ultimaChave receives the record number
// of the last record kept.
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

} // namespace

TArquivoListaTrans::TArquivoListaTrans(const QString &pasta, const QString &nome,
                                       const QString &nomePendente)
    : g_caminho(QDir(pasta).filePath(nome)), g_pasta(pasta), g_nomePendente(nomePendente) {}

QByteArray TArquivoListaTrans::FormataRegistro(const TDataSet &ds, int indice, int numero) {
  QByteArray saida;
  DataSetTexto::AcrescentaRegistro(ds, indice, numero, saida);
  return saida;
}

bool TArquivoListaTrans::Le(TDataSet &ds, QVector<QBitArray> *lidos) {
  QFile f(g_caminho);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
    DataSetTexto::InicializaClientDataSet(ds);
    Reinicia();
    return false;
  }
  const QByteArray dados = f.readAll();
  QByteArray ultimaChave;
  const QByteArray inteiros = SemRegistroCortado(dados, ds.FieldCount(), ultimaChave);
  // Nothing is left out: a record cut short still tells what it was (its NSU,
  // its type, maybe its result), and its pending copy, when there is one,
  // completes it at the start.
  DataSetTexto::LerBytes(dados, ds, lidos);
  // What is on disk serves as the start of the next appends only when it is
  // whole and its records are numbered as this writer numbers them.
  char esperada[16];
  std::snprintf(esperada, sizeof esperada, "%5.5d", ds.RecordCount());
  g_registros = QVector<QByteArray>(ds.RecordCount());
  g_tamanho = dados.size();
  g_reescrever =
      inteiros.size() != dados.size() || (ds.RecordCount() > 0 && ultimaChave != esperada);
  return true;
}

void TArquivoListaTrans::Alterado(int indice) {
  if (indice >= 0 && indice < g_registros.size()) {
    g_registros[indice].clear();
    g_reescrever = true;
  }
}

void TArquivoListaTrans::Reinicia() {
  g_registros.clear();
  g_tamanho = -1;
  g_reescrever = true;
}

bool TArquivoListaTrans::ArquivoEhOEscrito() const {
  const QFileInfo info(g_caminho);
  return g_tamanho >= 0 && info.exists() && info.size() == g_tamanho;
}

bool TArquivoListaTrans::Acrescenta(const QByteArray &dados) {
  return ArquivoSeguro::Acrescenta(g_caminho, dados);
}

bool TArquivoListaTrans::Reescreve(const TDataSet &ds) {
  const int total = ds.RecordCount();
  g_registros.resize(total);
  QByteArray tudo;
  for (int r = 0; r < total; ++r) {
    if (g_registros[r].isEmpty())
      g_registros[r] = FormataRegistro(ds, r, r + 1);
    tudo.append(g_registros[r]);
  }
  if (!ArquivoSeguro::Grava(g_caminho, tudo)) {
    g_tamanho = -1;
    return false;
  }
  g_tamanho = tudo.size();
  g_reescrever = false;
  return true;
}

bool TArquivoListaTrans::Grava(TDataSet &ds) {
  ds.Post();
  const int total = ds.RecordCount();
  if (g_reescrever || g_registros.size() > total || !ArquivoEhOEscrito())
    return Reescreve(ds);
  QByteArray novos;
  for (int r = g_registros.size(); r < total; ++r) {
    g_registros.append(FormataRegistro(ds, r, r + 1));
    novos.append(g_registros.last());
  }
  if (novos.isEmpty())
    return true;
  if (Acrescenta(novos)) {
    g_tamanho += novos.size();
    return true;
  }
  // the file may now end in a cut record: replace it whole
  return Reescreve(ds);
}

// The pending file stays in the folder, empty when nothing is pending: it is
// rewritten in place and flushed, so only its first creation touches the
// folder. A write cut short by a crash holds no whole record and counts as
// nothing pending, which is right: the request leaves only after the flush.
bool TArquivoListaTrans::GravaPendente(const TDataSet &ds, int indice) {
  return ArquivoSeguro::GravaNoLugar(QDir(g_pasta).filePath(g_nomePendente),
                                     FormataRegistro(ds, indice, 1), kReservaPendente);
}

bool TArquivoListaTrans::GravaRespostaPendente(const TDataSet &ds, int indice) {
  return ArquivoSeguro::Acrescenta(QDir(g_pasta).filePath(g_nomePendente),
                                   FormataRegistro(ds, indice, 2));
}

bool TArquivoListaTrans::LePendente(TDataSet &registro) const {
  QFile f(QDir(g_pasta).filePath(g_nomePendente));
  if (!f.open(QIODevice::ReadOnly))
    return false;
  QByteArray ultimaChave;
  const QByteArray inteiro = SemRegistroCortado(f.readAll(), registro.FieldCount(), ultimaChave);
  if (inteiro.isEmpty())
    return false;
  DataSetTexto::LerBytes(inteiro, registro);
  // the last whole record: the answer when it was written, else the one
  // written before the call
  const int n = registro.RecordCount();
  if (n == 0)
    return false;
  while (registro.RecordCount() > 1) {
    registro.First();
    registro.Delete();
  }
  registro.First();
  return true;
}

void TArquivoListaTrans::RemovePendente() {
  // no flush: a pending record that comes back after a crash is found in the
  // journal by its NSU and dropped
  const QString caminho = QDir(g_pasta).filePath(g_nomePendente);
  if (QFileInfo(caminho).size() > 0)
    QFile::resize(caminho, 0);
}

void TArquivoListaTrans::EsvaziaPendente() {
  const QString caminho = QDir(g_pasta).filePath(g_nomePendente);
  if (QFileInfo::exists(caminho))
    ArquivoSeguro::GravaNoLugar(caminho, QByteArray());
}
