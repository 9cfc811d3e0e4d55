#include "host/TArquivoListaTrans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

#include "data/ArquivoSeguro.h"
#include "data/TextoInteiro.h"

namespace {

// Disk kept for the pending file beyond its record: room for the answered
// copy of the largest record (a receipt of 999 characters, the longest texts).
constexpr qint64 kReservaPendente = 16 * 1024;

// Whether the reader leaves anything of the file out: a zero byte, a line
// too long for any field, or a line that names no field of a record.
bool PerdeAlgo(const QByteArray &dados, const TDataSet &ds) {
  if (dados.contains('\0'))
    return true;
  QSet<QByteArray> nomes;
  for (const TDefCampo &c : ds.Campos())
    nomes.insert(c.nome.toLatin1());
  qsizetype ini = 0;
  while (ini < dados.size()) {
    qsizetype fim = dados.indexOf('\n', ini);
    if (fim < 0)
      fim = dados.size();
    const QByteArray linha = dados.mid(ini, fim - ini);
    ini = fim + 1;
    const QByteArray limpa = linha.trimmed();
    if (limpa.isEmpty())
      continue;
    if (linha.size() > 4096 || linha.size() < 6)
      return true;
    const QByteArray chave = linha.left(5).trimmed();
    bool numero = !chave.isEmpty();
    for (char c : chave)
      numero = numero && c >= '0' && c <= '9';
    if (!numero || !nomes.contains(linha.mid(5, 50).trimmed()))
      return true;
  }
  return false;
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
  QByteArray dados;
  const auto leitura = ArquivoSeguro::Le(g_caminho, ArquivoSeguro::kLimiteDiario, dados);
  g_erro = leitura == ArquivoSeguro::TLeitura::Ilegivel
               ? ArquivoSeguro::TextoIlegivel(QFileInfo(g_caminho).fileName(),
                                              ArquivoSeguro::UltimoErro())
               : QString();
  if (leitura != ArquivoSeguro::TLeitura::Lido) {
    DataSetTexto::InicializaClientDataSet(ds);
    if (lidos)
      lidos->clear();
    Reinicia();
    return false;
  }
  QByteArray ultimaChave;
  const QByteArray inteiros = DataSetTexto::SemRegistroCortado(dados, ds.FieldCount(), ultimaChave);
  // Nothing is left out: a record cut short still tells what it was (its NSU,
  // its type, maybe its result), and its pending copy, when there is one,
  // completes it at the start.
  DataSetTexto::LerBytes(dados, ds, lidos);
  if (ds.RecordCount() == 0 && !dados.trimmed().isEmpty()) {
    // bytes that hold no record at all are no journal: left as they are
    g_erro = ArquivoSeguro::TextoIlegivel(QFileInfo(g_caminho).fileName(),
                                          QStringLiteral("não é um diário de transações"));
    if (lidos)
      lidos->clear();
    Reinicia();
    return false;
  }
  // What is on disk serves as the start of the next appends only when it is
  // whole and its records are numbered as this writer numbers them.
  char esperada[16];
  std::snprintf(esperada, sizeof esperada, "%5.5d", ds.RecordCount());
  g_registros = QVector<QByteArray>(ds.RecordCount());
  g_tamanho = dados.size();
  g_reescrever =
      inteiros.size() != dados.size() || (ds.RecordCount() > 0 && ultimaChave != esperada);
  // a cut record or anything the reader left out stays in a copy aside
  g_danificado = inteiros.size() != dados.size() || PerdeAlgo(dados, ds);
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
  g_danificado = false;
}

bool TArquivoListaTrans::ArquivoEhOEscrito() const {
  const QFileInfo info(g_caminho);
  return g_tamanho >= 0 && info.exists() && info.size() == g_tamanho;
}

bool TArquivoListaTrans::Acrescenta(const QByteArray &dados) {
  return ArquivoSeguro::Acrescenta(g_caminho, dados);
}

bool TArquivoListaTrans::Reescreve(const TDataSet &ds) {
  // what the reader left out of a damaged file stays in a copy beside it
  if (g_danificado && ArquivoSeguro::CopiaParaOLado(g_caminho).isEmpty())
    return false;
  g_danificado = false;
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

bool TArquivoListaTrans::LePendente(TDataSet &registro, QString *erro) const {
  if (erro)
    erro->clear();
  const QString caminho = QDir(g_pasta).filePath(g_nomePendente);
  QByteArray dados;
  const auto leitura = ArquivoSeguro::Le(caminho, ArquivoSeguro::kLimitePequeno, dados);
  if (leitura == ArquivoSeguro::TLeitura::Ilegivel) {
    if (erro)
      *erro = ArquivoSeguro::TextoIlegivel(g_nomePendente, ArquivoSeguro::UltimoErro());
    return false;
  }
  if (leitura == ArquivoSeguro::TLeitura::Ausente || dados.isEmpty())
    return false;
  QByteArray ultimaChave;
  const QByteArray inteiro =
      DataSetTexto::SemRegistroCortado(dados, registro.FieldCount(), ultimaChave);
  if (!inteiro.isEmpty()) {
    DataSetTexto::LerBytes(inteiro, registro);
    // the last whole record: the answer when it was written, else the one
    // written before the call
    while (registro.RecordCount() > 1) {
      registro.First();
      registro.Delete();
    }
    registro.First();
    if (registro.RecordCount() == 1) {
      // NUL bytes are damage even where a whole record could be read: the
      // bytes stay beside it, as for a record read in part
      if (dados.contains('\0'))
        ArquivoSeguro::CopiaParaOLado(caminho);
      return true;
    }
  }
  // No whole record: the one written before the call, cut short or damaged,
  // still names its request when its NSU and type can be read; it left
  // unanswered as far as this terminal knows, so it counts as such.
  DataSetTexto::LerBytes(QByteArray(dados).replace('\0', ' '), registro);
  while (registro.RecordCount() > 1) {
    registro.Last();
    registro.Delete();
  }
  registro.First();
  const auto texto = [&](const char *campo) {
    return registro.RecordCount() == 1
               ? registro.FieldByName(QLatin1String(campo)).AsString().trimmed()
               : QString();
  };
  if (!texto("NSU").isEmpty() && !texto("TIPOTRANS").isEmpty()) {
    // the damaged bytes stay beside it: the journal takes only what they show
    ArquivoSeguro::CopiaParaOLado(caminho);
    registro.Edit();
    registro.FieldByName(QStringLiteral("RESULT")).SetAsInteger(-1);
    registro.FieldByName(QStringLiteral("ENVIO_DESFAZ")).SetAsInteger(0);
    registro.Post();
    return true;
  }
  // nothing to go on: moved aside for whoever looks, never deleted
  ArquivoSeguro::MoveParaOLado(caminho);
  DataSetTexto::InicializaClientDataSet(registro);
  return false;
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
