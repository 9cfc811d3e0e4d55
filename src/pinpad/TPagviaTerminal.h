#pragma once
// The serial PIN pad: the port, the thread that reads it and the keys it
// hands to the main window. This class knows the serial side only; a model
// (TPagviaTermKeypadyd511ds) knows the bytes of its display commands and
// which bytes are keys.
//
// Threads. The port lives in the driver's own thread and is touched only
// there: reading is event-driven (every byte that arrives is taken once), and
// the display commands of the main thread are queued to that thread in the
// order they were given, so the bytes of two commands never interleave and the
// port is never closed under a write. The main thread never waits for the
// serial line except when the driver opens (creation) and shuts down.
//
// Keys. Each key byte becomes one call of the posting function, made from the
// driver's thread (the main window posts WM_POS_TECLA_PINPAD with it). At most
// one key is out at a time: the next one leaves only after the receiver said
// it took the last (TeclaTratada) and at least kIntervaloTeclasMs later; keys
// read meanwhile wait in a queue of kMaxTeclasFila and any beyond are
// dropped. A stuck key or line noise therefore reaches the window at a
// bounded rate and can never flood it.
//
// A pad that goes away (a cable pulled, an adapter unplugged) is noticed by
// the port's own events: a read error, a hang-up or end of data, a failed
// write. The port is closed at once, the pad no longer counts as open, and
// while it stays closed the driver tries the same port again every
// kReaberturaMs; the pad that answers gets the welcome screen.
#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QObject;
class QSerialPort;
class QThread;
class QTimer;

class TPagviaTerminal {
public:
  // Called from the driver's thread with the key code of every key pressed.
  using TPostaTecla = std::function<void(int tecla)>;

  static constexpr int kMaxTeclasFila = 16;
  static constexpr int kIntervaloTeclasMs = 20;
  static constexpr int kReaberturaMs = 2000;

  // porta: "COM1".."COM9" or a device path (NomeDispositivo); baud: line speed.
  // Opens the port (a failure leaves it closed; see Error). A model shows its
  // welcome screen and starts reading (Inicia) once it is whole, since
  // reading calls ConverteTecla and reopening calls MensagemInicial.
  TPagviaTerminal(TPostaTecla posta, const QString &porta, int baud);
  // A model calls Finaliza in its own destructor, for the same reason.
  virtual ~TPagviaTerminal();
  TPagviaTerminal(const TPagviaTerminal &) = delete;
  TPagviaTerminal &operator=(const TPagviaTerminal &) = delete;

  // The device a configured port name stands for: "COMn" is the n-th serial
  // port of the workstation (on Linux /dev/ttyS<n-1>, so COM1 is /dev/ttyS0);
  // a full device path is taken as it is. Empty when the name is neither.
  static QString NomeDispositivo(const QString &porta);
  // The port number of a "COMn" name (0 when the name is not one).
  static int NumeroCom(const QString &porta);
  // The operator's help text for the port setting, saying that mapping.
  static QString DicaPorta();

  // Serial side. Display commands are dropped while the port is closed: a
  // pad plugged in later is found by the driver's own next try, which shows
  // the welcome screen whole before any other command reaches it.
  void WriteCom(const QByteArray &bytes);
  void MsgDisplay(const QString &linha1, const QString &linha2, int largura);
  // Returns once every command given before it has run on the driver's thread.
  void Sincroniza();
  // Stops reading, clears the display and closes the port; later commands
  // are ignored. The destructor does it too and joins the thread.
  void Finaliza();
  // The receiver of the keys took the last one posted.
  void TeclaTratada();

  const QString &Porta() const { return m_porta; }
  int ComNo() const { return NumeroCom(m_porta); }
  int Baud() const { return m_baud; }
  bool IsOpen() const { return m_aberta.load(); }
  bool IsOpenPassword() const { return m_senha.load(); }
  // Why the port is closed, from the last attempt to open or use it.
  QString Error() const;
  // Key bytes dropped because the queue was full (a burst of bytes).
  int TeclasDescartadas() const { return m_descartadas.load(); }

  // Device operations; they do nothing here.
  virtual void ClearDisplay() {}
  virtual void InicializaTerminal(const QString &bandeira);
  virtual void MensagemInicial() {}
  virtual void SetMsgDisplay(int linha, const QString &texto, int largura);
  virtual void SolicitaPassword(const QString &texto);
  virtual void SetCmdPassword(bool ligado);
  // The key code of a byte read, or 0 for a byte that is not a key.
  virtual int ConverteTecla(unsigned char byte) const;

protected:
  void Inicia();
  // The bytes that clear the display (sent by Finaliza); none here.
  virtual QByteArray BytesLimpa() const { return {}; }
  // Queues bytes for the port; senha, when not -1, is the password mode the
  // keypad is in once they are sent.
  void Envia(const QByteArray &bytes, int senha = -1);
  QString Bandeira() const;

private:
  // These run in the driver's thread.
  bool OpenCom();
  void CloseCom();
  void Escreve(const QByteArray &bytes);
  void PortaPerdida(const QString &motivo);
  void Reabre();
  void LePorta();
  void EntregaTecla();
  void DefineErro(const QString &erro);
  void Executa(std::function<void()> f, bool espera);

  TPostaTecla m_posta;
  QString m_porta;
  int m_baud;
  std::unique_ptr<QThread> m_thread;
  QObject *m_contexto = nullptr; // lives in m_thread; parent of the port
  QSerialPort *m_serial = nullptr;
  QTimer *m_ritmo = nullptr;
  QTimer *m_reabre = nullptr; // runs while a usable port name stays closed
  std::deque<int> m_fila;
  QElapsedTimer m_desdeTecla; // since the last key left
  std::atomic<bool> m_aberta{false};
  std::atomic<bool> m_senha{false};
  std::atomic<bool> m_teclaFora{false};
  std::atomic<bool> m_finalizado{false};
  std::atomic<int> m_descartadas{0};
  mutable QMutex m_mutex;
  QString m_erro; // guarded by m_mutex
  QString m_bandeira; // guarded by m_mutex: the driver's thread shows it on reopening
};
