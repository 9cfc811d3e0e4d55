// One terminal folder, one user: the folder lock, a holder that dies, and the
// leftovers of killed rewrites cleared by whoever takes the folder.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "PastaTemp.h"
#include "data/TTravaPasta.h"

TEST(TravaPasta, SegundoUsuarioRecusadoSemEspera) {
  PastaTemp pasta;
  TTravaPasta primeira, segunda;
  ASSERT_TRUE(primeira.Trava(pasta.Caminho())) << primeira.Erro().toStdString();
  // A second lock on the same folder fails right away, even in the same process, and the error
  // names the holder's PID.
  EXPECT_FALSE(segunda.Trava(pasta.Caminho()));
  EXPECT_TRUE(segunda.Erro().contains("em uso por outro programa")) << segunda.Erro().toStdString();
  EXPECT_TRUE(segunda.Erro().contains(QString::number(::getpid())));
  // another folder is another terminal
  PastaTemp outra;
  TTravaPasta terceira;
  // Locks are per folder, so a different folder locks freely.
  EXPECT_TRUE(terceira.Trava(outra.Caminho()));
  primeira.Libera();
  // Once the first lock is released, the same folder can be taken.
  EXPECT_TRUE(segunda.Trava(pasta.Caminho()));
}

TEST(TravaPasta, TravaDeProcessoMortoNaoBloqueia) {
  PastaTemp pasta;
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  // The child takes the lock and reports the result through the pipe. It then waits until killed,
  // so its lock stays held.
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    TTravaPasta t;
    const char ok = t.Trava(pasta.Caminho()) ? '1' : '0';
    (void)!::write(canal[1], &ok, 1);
    for (;;)
      ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(canal[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  TTravaPasta t;
  // While the child is alive, its lock blocks this one.
  EXPECT_FALSE(t.Trava(pasta.Caminho()));
  ::kill(filho, SIGKILL);
  ::waitpid(filho, nullptr, 0);
  // the lock file is still there, its holder gone
  EXPECT_TRUE(pasta.Existe(TTravaPasta::kArquivo));
  // The lock file is still on disk, but with its holder dead the lock can be taken again.
  EXPECT_TRUE(t.Trava(pasta.Caminho())) << t.Erro().toStdString();
  ::close(canal[0]);
  ::close(canal[1]);
}

TEST(TravaPasta, QuemTravaRemoveTemporariosDeixados) {
  PastaTemp pasta;
  // Leftovers are dot-prefixed names of the program's own files with a six-character suffix. The
  // case of the name and any blanks in it do not matter.
  const QStringList sobras = {".PAGVIACONFIG.CFG.Ab12Cd", ".PAGVIALISTATRANS.TXT.x1y2z3",
                              ".pagviacupom.txt.000000", ".BANDEIRA X_IMAGEM.BMP.qwerty"};
  // ".bak" has three characters and ".outro.txt" is not one of the program's files, so both stay.
  // So do files without the leading dot.
  const QStringList alheios = {"PAGVIACONFIG.CFG", ".bashrc",           ".PAGVIACONFIG.CFG.bak",
                               "LEIAME.TXT",       ".outro.txt.Ab12Cd", "PAGVIATRANSPENDENTE.TXT"};
  for (const QString &n : sobras + alheios)
    pasta.Escreve(n, "x");
  TTravaPasta t;
  ASSERT_TRUE(t.Trava(pasta.Caminho()));
  for (const QString &n : sobras)
    EXPECT_FALSE(pasta.Existe(n)) << n.toStdString();
  for (const QString &n : alheios)
    EXPECT_TRUE(pasta.Existe(n)) << n.toStdString();
}
