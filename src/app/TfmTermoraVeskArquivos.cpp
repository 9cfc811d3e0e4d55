// What the window says at start-up about the terminal folder's files: a file
// it cannot use (never written over: the operator must know why operations
// are refused), a first-start import that failed, an operation a crash left
// without its outcome, and a client copy asked for and never printed.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FormatosTela.h"
#include "TfmTermoraVesk.h"
#include "data/ArquivoSeguro.h"
#include "dialogues/ArquivoListaRecargacel.h"
#include "dialogues/TfmPagviaTrans.h"
#include "host/ArquivosTerminal.h"
#include "host/DiarioTrans.h"

namespace {

const QString kTextoSemResposta =
    QStringLiteral("A operação %1 (NSU %2, valor %3) ficou sem resposta do host quando o "
                   "terminal parou. Ela será desfeita antes da próxima operação; confira com "
                   "o cliente antes de repeti-la.");
const QString kTextoViaCliente =
    QStringLiteral("A via do cliente da operação NSU %1 não foi impressa. Use a opção "
                   "5 - Reimpressão do menu principal para imprimi-la.");

} // namespace

QStringList TfmTermoraVesk::TextosAvisosInicio() {
  QStringList textos;
  if (!m_erroImportacao.isEmpty())
    textos << m_erroImportacao;
  if (!ptPagviaTrans)
    return textos;
  textos << ArquivosTerminal::Problemas(Pasta(), ptPagviaTrans->Diario());
  QString erroLista;
  ArquivoListaRecargacel::Le(Pasta(), &erroLista);
  if (!erroLista.isEmpty())
    textos << erroLista;
  for (const DiarioTrans::TDesfazer &d : ptPagviaTrans->Diario().SemResposta())
    textos << kTextoSemResposta.arg(d.desctrans.trimmed(), d.nsu,
                                    FormatosTela::FormataValor(d.valor));
  // The mark of a client copy asked for: the crash came before the answer.
  QByteArray nsu;
  if (ArquivoSeguro::Le(QDir(Pasta()).filePath(kArquivoViaCliente), ArquivoSeguro::kLimitePequeno,
                        nsu) == ArquivoSeguro::TLeitura::Lido &&
      !nsu.trimmed().isEmpty()) {
    textos << kTextoViaCliente.arg(QString::fromLatin1(nsu.trimmed()));
    LimpaViaClientePendente();
  }
  return textos;
}

void TfmTermoraVesk::AvisosInicio() {
  const QStringList textos = TextosAvisosInicio();
  if (!textos.isEmpty())
    ApplicationMessageBox(textos.join(QStringLiteral("\n\n")), windowTitle(),
                          MB_OK | MB_ICONWARNING);
}

void TfmTermoraVesk::MarcaViaClientePendente(const QString &nsu) {
  // Written in place and not flushed: it only has to outlive the program,
  // and is asked at every sale.
  QFile f(QDir(Pasta()).filePath(kArquivoViaCliente));
  if (!QFileInfo(f).isSymLink() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(nsu.toLatin1());
}

void TfmTermoraVesk::LimpaViaClientePendente() {
  const QString caminho = QDir(Pasta()).filePath(kArquivoViaCliente);
  if (QFileInfo(caminho).size() > 0 && !QFileInfo(caminho).isSymLink())
    QFile::resize(caminho, 0);
}
