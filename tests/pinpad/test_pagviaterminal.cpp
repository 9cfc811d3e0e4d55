// The PIN pad driver against a pseudo-terminal standing in for the keypad:
// the bytes of every display command, the keys the pad sends, the password
// mode, bursts of bytes, a port that is not there, a pad unplugged and
// plugged back.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "PseudoTerminal.h"
#include "pinpad/TPagviaTermKeypadyd511ds.h"

namespace {

const QByteArray kLimpa("\x1b"
                        "C0\x1b"
                        "C1");

// A display line command: ESC "S", the line index, the 16 characters.
QByteArray Linha(int indice, const char *texto16) {
  EXPECT_EQ(qstrlen(texto16), 16u) << texto16;
  return QByteArray("\x1bS") + QByteArray::number(indice) + texto16;
}

// The welcome screen without a brand, as the driver shows it when made.
const QByteArray kBemVindo =
    kLimpa + "\x8b" + Linha(0, "   BEM VINDO    ") + Linha(1, "  PAGVIA VESK   ");

// CPU time (in clock ticks) the driver's threads of this process have used.
qint64 TicksThreadPinpad() {
  qint64 total = 0;
  const QDir tarefas(QStringLiteral("/proc/self/task"));
  for (const QString &tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tarefas.filePath(tid + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "PINpad")
      continue;
    QFile stat(tarefas.filePath(tid + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly))
      continue;
    const QByteArray linha = stat.readAll();
    // After the name: state is field 3, utime and stime are fields 14 and 15.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() > 12)
      total += campos[11].toLongLong() + campos[12].toLongLong();
  }
  return total;
}

// The pad on a pseudo-terminal and the driver on its other side; the keys
// the driver posts are collected on the main thread, and taken (so the next
// may leave) unless the test holds them.
struct Pad {
  PseudoTerminal pty;
  QObject receptor;
  QVector<int> teclas;
  bool toma = true;
  std::unique_ptr<TPagviaTermKeypadyd511ds> drv;

  void Abre(const QString &porta, int baud = 9600) {
    drv = std::make_unique<TPagviaTermKeypadyd511ds>(
        [this](int tecla) {
          QMetaObject::invokeMethod(
              &receptor,
              [this, tecla] {
                teclas << tecla;
                if (toma && drv)
                  drv->TeclaTratada();
              },
              Qt::QueuedConnection);
        },
        porta, baud);
  }
  void Abre() { Abre(pty.Dispositivo()); }
  bool EsperaTeclas(int n) {
    return QTest::qWaitFor([&] { return teclas.size() >= n; }, 10000);
  }
};

} // namespace

TEST(PinpadPorta, ConfiguredNamesMapToDevices) {
  const struct {
    const char *porta;
    const char *dispositivo;
  } casos[] = {
      {"COM1", "/dev/ttyS0"},
      {"com3", "/dev/ttyS2"},
      {" COM9 ", "/dev/ttyS8"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM0", ""},
      {"COM", ""},
      {"LPT1", ""},
      {"ttyS0", ""},
      {"", ""},
  };
  for (const auto &c : casos)
    EXPECT_EQ(TPagviaTerminal::NomeDispositivo(QString::fromLatin1(c.porta)),
              QString::fromLatin1(c.dispositivo))
        << c.porta;
  EXPECT_EQ(TPagviaTerminal::NumeroCom(QStringLiteral("COM4")), 4);
  // The operator is told the same mapping.
  EXPECT_TRUE(TPagviaTerminal::DicaPorta().contains(QStringLiteral("/dev/ttyS0")));
}

TEST(PinpadComandos, EachCommandWritesItsBytes) {
  Pad pad;
  ASSERT_TRUE(pad.pty.Valido());
  pad.Abre();
  ASSERT_TRUE(pad.drv->IsOpen()) << pad.drv->Error().toStdString();
  auto *d = pad.drv.get();
  // Made, the pad shows the welcome screen at once.
  EXPECT_EQ(pad.pty.Le(kBemVindo.size()).toHex(' '), kBemVindo.toHex(' '));

  const struct {
    const char *nome;
    std::function<void()> comando;
    QByteArray bytes;
  } casos[] = {
      {"welcome with a brand", [d] { d->InicializaTerminal(QStringLiteral("FROTA")); },
       kLimpa + "\x8b" + Linha(0, "     FROTA      ") + Linha(1, "                ")},
      {"welcome without a brand", [d] { d->InicializaTerminal(QString()); },
       kLimpa + "\x8b" + Linha(0, "   BEM VINDO    ") + Linha(1, "  PAGVIA VESK   ")},
      {"welcome with a long brand",
       [d] { d->InicializaTerminal(QStringLiteral("CARTAO BENEFICIO ABC")); },
       kLimpa + "\x8b" + Linha(0, "CARTAO BENEFICIO") + Linha(1, "                ")},
      {"two lines", [d] { d->MsgDisplay(QStringLiteral("Transacao:APROVADA"), QString(), 16); },
       kLimpa + Linha(0, "Transacao:APROVA") + Linha(1, "                ")},
      {"second line", [d] { d->SetMsgDisplay(2, QStringLiteral("Aguarde...."), 16); },
       Linha(1, "Aguarde....     ")},
      {"password request", [d] { d->SolicitaPassword(QStringLiteral("CONSULTA SALDO")); },
       QByteArray("\x82") + kLimpa + Linha(0, " CONSULTA SALDO ") + Linha(1, "DIGITE A SENHA  ")},
      {"password mode off", [d] { d->SetCmdPassword(false); }, kLimpa},
      {"clear", [d] { d->ClearDisplay(); }, kLimpa},
  };
  for (const auto &c : casos) {
    c.comando();
    EXPECT_EQ(pad.pty.Le(c.bytes.size()).toHex(' '), c.bytes.toHex(' ')) << c.nome;
  }
  EXPECT_FALSE(pad.drv->IsOpenPassword());

  // Shutting down clears the display, closes the port and joins the thread.
  pad.drv->Finaliza();
  EXPECT_EQ(pad.pty.Le(kLimpa.size()), kLimpa);
  EXPECT_FALSE(pad.drv->IsOpen());
  pad.drv->ClearDisplay(); // ignored once finished
  EXPECT_TRUE(pad.pty.Le(1, 200).isEmpty());
}

TEST(PinpadTeclas, EveryKeyArrivesOnceAndNoiseIsIgnored) {
  Pad pad;
  pad.Abre();
  ASSERT_TRUE(pad.drv->IsOpen());
  // Digits, A B C, CR, BS, ESC; a bell, 0xFF and NUL are no keys of the pad.
  pad.pty.Tecla(QByteArray("5A\x07"
                           "BC\r\b\x1b"
                           "9\xff",
                           11) +
                QByteArray(1, '\0') + "0");
  ASSERT_TRUE(pad.EsperaTeclas(9));
  // A last key: everything before it has arrived, so no key came twice.
  pad.pty.Tecla("7");
  ASSERT_TRUE(pad.EsperaTeclas(10));
  EXPECT_EQ(pad.teclas, (QVector<int>{'5', 112, 113, 114, 13, 8, 27, '9', '0', '7'}));
}

TEST(PinpadTeclas, TheFirstEnterEndsPasswordMode) {
  Pad pad;
  pad.Abre();
  pad.drv->SolicitaPassword(QStringLiteral("SIMULA SAQUE"));
  const QByteArray pedido =
      QByteArray("\x82") + kLimpa + Linha(0, "  SIMULA SAQUE  ") + Linha(1, "DIGITE A SENHA  ");
  ASSERT_EQ(pad.pty.Le(kBemVindo.size() + pedido.size()), kBemVindo + pedido);
  EXPECT_TRUE(pad.drv->IsOpenPassword());

  pad.pty.Tecla("4\r");
  ASSERT_TRUE(pad.EsperaTeclas(2));
  EXPECT_EQ(pad.pty.Le(kLimpa.size()), kLimpa); // the display is cleared
  EXPECT_FALSE(pad.drv->IsOpenPassword());

  // A second Enter is only posted: the next bytes on the line are the next
  // command's, with no clear before them.
  pad.pty.Tecla("\r");
  ASSERT_TRUE(pad.EsperaTeclas(3));
  pad.drv->SetMsgDisplay(1, QStringLiteral("FIM"), 16);
  const QByteArray fim = Linha(0, "FIM             ");
  EXPECT_EQ(pad.pty.Le(fim.size()), fim);
  EXPECT_EQ(pad.teclas, (QVector<int>{'4', 13, 13}));
}

// A stuck key or line noise: one key is out at a time, a bounded queue waits
// behind it and the rest is dropped; what is kept arrives in order, once.
TEST(PinpadTeclas, ABurstIsBoundedAndKeptInOrder) {
  Pad pad;
  pad.toma = false; // the window is busy: it takes nothing for now
  pad.Abre();
  QByteArray rajada;
  for (int i = 0; i < 100; ++i)
    rajada += char('0' + i % 10);
  pad.pty.Tecla(rajada);
  const int esperadas = 100 - 1 - TPagviaTerminal::kMaxTeclasFila;
  // The first key is out (not taken), 16 wait, the rest are dropped.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return pad.drv->TeclasDescartadas() == esperadas && pad.teclas.size() == 1; }, 10000));
  ASSERT_EQ(pad.drv->TeclasDescartadas(), esperadas);
  ASSERT_EQ(pad.teclas.size(), 1);

  pad.toma = true;
  pad.drv->TeclaTratada();
  ASSERT_TRUE(pad.EsperaTeclas(1 + TPagviaTerminal::kMaxTeclasFila));
  pad.pty.Tecla("C");
  ASSERT_TRUE(pad.EsperaTeclas(2 + TPagviaTerminal::kMaxTeclasFila));
  QVector<int> previstas;
  for (int i = 0; i <= TPagviaTerminal::kMaxTeclasFila; ++i)
    previstas << '0' + i % 10;
  previstas << 114;
  EXPECT_EQ(pad.teclas, previstas);
}

TEST(PinpadPorta, AMissingPortStaysClosedUntilTheDeviceIsThere) {
  QTemporaryDir dir;
  const QString porta = dir.filePath(QStringLiteral("pinpad"));
  Pad pad;
  pad.Abre(porta);
  EXPECT_FALSE(pad.drv->IsOpen());
  EXPECT_FALSE(pad.drv->Error().isEmpty());
  pad.drv->InicializaTerminal(QStringLiteral("FROTA")); // skipped, no crash
  EXPECT_FALSE(pad.drv->IsOpen());

  // The pad appears at that name while the window is showing something: the
  // driver opens it by itself and its first screen is the whole welcome, not
  // the tail of whatever display command came along first.
  pad.drv->Sincroniza();
  ASSERT_TRUE(QFile::link(pad.pty.Dispositivo(), porta));
  pad.drv->MsgDisplay(QStringLiteral("Transacao:"), QStringLiteral("APROVADA"), 16);
  const QByteArray frota =
      kLimpa + "\x8b" + Linha(0, "     FROTA      ") + Linha(1, "                ");
  EXPECT_EQ(pad.pty.Le(frota.size()).toHex(' '), frota.toHex(' '));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pad.drv->IsOpen(); }, 10000));
  EXPECT_TRUE(pad.drv->Error().isEmpty());
  pad.pty.Tecla("1");
  ASSERT_TRUE(pad.EsperaTeclas(1));

  // Names that are no port, and a speed that is no speed, never open.
  for (const auto &[nome, baud] :
       {std::pair{QStringLiteral("LPT1"), 9600}, std::pair{pad.pty.Dispositivo(), 0}}) {
    Pad outro;
    outro.Abre(nome, baud);
    EXPECT_FALSE(outro.drv->IsOpen()) << nome.toStdString();
    EXPECT_FALSE(outro.drv->Error().isEmpty());
  }
}

// The pad unplugged in the middle of a PIN request: the driver notices it by
// itself (no display command runs meanwhile), closes the port and leaves
// password mode, and stays quiet while the pad is gone. Plugged back at the
// same name, the pad is opened again by the driver, shows the welcome screen
// and its keys arrive once each.
TEST(PinpadPerda, AnUnpluggedPadIsClosedQuietlyAndFoundAgain) {
  QTemporaryDir dir;
  const QString porta = dir.filePath(QStringLiteral("pinpad"));
  auto primeiro = std::make_unique<PseudoTerminal>();
  ASSERT_TRUE(QFile::link(primeiro->Dispositivo(), porta));
  Pad pad;
  pad.Abre(porta);
  ASSERT_TRUE(pad.drv->IsOpen()) << pad.drv->Error().toStdString();
  pad.drv->InicializaTerminal(QStringLiteral("FROTA"));
  pad.drv->SolicitaPassword(QStringLiteral("CONSULTA SALDO"));
  ASSERT_TRUE(primeiro->Espera(Linha(1, "DIGITE A SENHA  ")));
  primeiro->Tecla("1");
  ASSERT_TRUE(pad.EsperaTeclas(1));
  ASSERT_TRUE(pad.drv->IsOpenPassword());

  const qint64 ticksAntes = TicksThreadPinpad();
  QElapsedTimer relogio;
  relogio.start();
  // The device's name goes with it, as a USB adapter's does (a name left
  // behind could reach another test's pseudo-terminal that reuses the number).
  ASSERT_TRUE(QFile::remove(porta));
  primeiro->Desliga();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pad.drv->IsOpen(); }, 10000));
  const qint64 percebidoMs = relogio.elapsed();
  EXPECT_FALSE(pad.drv->IsOpenPassword());
  EXPECT_FALSE(pad.drv->Error().isEmpty());
  // While the pad is gone the driver's thread sleeps: a few seconds of it
  // cost only a few percent of one core (a reading loop that spins on the
  // hung-up line costs all of it).
  QTest::qWait(3000);
  const double cpuMs = (TicksThreadPinpad() - ticksAntes) * 1000.0 / sysconf(_SC_CLK_TCK);
  const double paredeMs = relogio.elapsed();
  EXPECT_LT(cpuMs, 0.05 * paredeMs) << cpuMs << " ms of CPU in " << paredeMs << " ms";
  std::cout << "[ noticed in " << percebidoMs << " ms; driver CPU " << cpuMs << " ms in "
            << paredeMs << " ms ]" << std::endl;
  EXPECT_FALSE(pad.drv->IsOpen());

  // The pad is back at the same name.
  PseudoTerminal segundo;
  ASSERT_TRUE(QFile::link(segundo.Dispositivo(), porta));
  const QByteArray frota =
      kLimpa + "\x8b" + Linha(0, "     FROTA      ") + Linha(1, "                ");
  EXPECT_EQ(segundo.Le(frota.size()).toHex(' '), frota.toHex(' '));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pad.drv->IsOpen(); }, 10000));
  EXPECT_TRUE(pad.drv->Error().isEmpty());
  segundo.Tecla("2\r");
  ASSERT_TRUE(pad.EsperaTeclas(3));
  segundo.Tecla("3");
  ASSERT_TRUE(pad.EsperaTeclas(4));
  EXPECT_EQ(pad.teclas, (QVector<int>{'1', '2', 13, '3'}));
}
