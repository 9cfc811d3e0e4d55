#pragma once
// One terminal folder has one user at a time: the window, or one run of
// termora-diag. The user holds an exclusive lock on "PAGVIATRAVA.LCK" in the
// folder for as long as it lives; a second one is refused at once, never made
// to wait. The lock is the system's own advisory lock on the open file, so a
// process that dies, however it dies, leaves nothing that blocks the next
// start. The file itself stays in the folder (it holds the number of the
// process that has the folder, for whoever looks).
//
// Taking the lock also clears what killed rewrites left in the folder
// (ArquivoSeguro::RemoveTemporarios): only the one user may do that.
#include <QString>

class TTravaPasta {
public:
  inline static const QString kArquivo = QStringLiteral("PAGVIATRAVA.LCK");

  TTravaPasta() = default;
  ~TTravaPasta();
  TTravaPasta(const TTravaPasta &) = delete;
  TTravaPasta &operator=(const TTravaPasta &) = delete;

  // Takes the folder; false with Erro() telling why (another process has it,
  // or the lock file cannot be opened).
  bool Trava(const QString &pasta);
  // Gives the folder back (also done by the destructor).
  void Libera();
  bool Travada() const { return g_fd >= 0; }
  const QString &Erro() const { return g_erro; }

private:
  int g_fd = -1;
  QString g_erro;
};
