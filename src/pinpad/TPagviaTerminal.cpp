#include "TPagviaTerminal.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

namespace {

// Bytes left to the line when the port closes: the last command (the clear)
// still reaches the display, however slow the line.
constexpr int kEsperaEscritaMs = 1000;

// Why a port did not open, in the operator's words where the reason is a
// common one; the system's own text otherwise.
QString MotivoFalha(const QSerialPort &porta) {
  switch (porta.error()) {
  case QSerialPort::DeviceNotFoundError:
    return QStringLiteral("dispositivo não encontrado");
  case QSerialPort::PermissionError:
    return QStringLiteral("acesso negado ou porta em uso por outro programa");
  default:
    return porta.errorString();
  }
}

} // namespace

TPagviaTerminal::TPagviaTerminal(TPostaTecla posta, const QString &porta, int baud)
    : m_posta(std::move(posta)), m_porta(porta.trimmed()), m_baud(baud),
      m_thread(std::make_unique<QThread>()), m_contexto(new QObject) {
  m_thread->setObjectName(QStringLiteral("PINpad"));
  m_contexto->moveToThread(m_thread.get());
  m_thread->start(QThread::HighestPriority);
  Executa(
      [this] {
        m_serial = new QSerialPort(m_contexto);
        m_ritmo = new QTimer(m_contexto);
        m_ritmo->setSingleShot(true);
        QObject::connect(m_ritmo, &QTimer::timeout, m_contexto, [this] { EntregaTecla(); });
        m_reabre = new QTimer(m_contexto);
        m_reabre->setInterval(kReaberturaMs);
        QObject::connect(m_reabre, &QTimer::timeout, m_contexto, [this] { Reabre(); });
        QObject::connect(m_serial, &QSerialPort::errorOccurred, m_contexto,
                         [this](QSerialPort::SerialPortError e) {
                           // On an open port these mean the device went away:
                           // a pad unplugged reads as an error or as end of
                           // data again and again. The port is closed once
                           // the port's own handler has returned, since that
                           // handler may still touch the port.
                           if (!m_serial->isOpen() ||
                               (e != QSerialPort::ResourceError && e != QSerialPort::ReadError &&
                                e != QSerialPort::WriteError))
                             return;
                           const QString motivo = m_serial->errorString();
                           QMetaObject::invokeMethod(
                               m_contexto, [this, motivo] { PortaPerdida(motivo); },
                               Qt::QueuedConnection);
                         });
        OpenCom();
      },
      true);
}

TPagviaTerminal::~TPagviaTerminal() {
  Finaliza();
}

void TPagviaTerminal::Inicia() {
  Executa(
      [this] {
        QObject::connect(m_serial, &QSerialPort::readyRead, m_contexto, [this] { LePorta(); });
        if (m_serial->bytesAvailable() > 0)
          LePorta();
        if (!m_serial->isOpen() && !NomeDispositivo(m_porta).isEmpty() && m_baud > 0)
          m_reabre->start();
      },
      true);
}

int TPagviaTerminal::NumeroCom(const QString &porta) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]?)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(porta.trimmed());
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString TPagviaTerminal::NomeDispositivo(const QString &porta) {
  const QString p = porta.trimmed();
  if (const int n = NumeroCom(p)) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
  }
#ifdef Q_OS_WIN
  if (p.startsWith(QLatin1String("\\\\.\\")))
    return p;
#else
  if (p.startsWith(QLatin1Char('/')))
    return p;
#endif
  return {};
}

QString TPagviaTerminal::DicaPorta() {
#ifdef Q_OS_WIN
  return QStringLiteral("Porta serial do PIN pad: COM1 a COM9.");
#else
  return QStringLiteral("Porta serial do PIN pad: COM1 a COM9 correspondem a /dev/ttyS0 a "
                        "/dev/ttyS8;\num caminho completo de dispositivo (por exemplo "
                        "/dev/ttyUSB0) também é aceito.");
#endif
}

QString TPagviaTerminal::Error() const {
  QMutexLocker trava(&m_mutex);
  return m_erro;
}

void TPagviaTerminal::DefineErro(const QString &erro) {
  QMutexLocker trava(&m_mutex);
  m_erro = erro;
}

QString TPagviaTerminal::Bandeira() const {
  QMutexLocker trava(&m_mutex);
  return m_bandeira;
}

// ------------------------------------------------------------ main thread

void TPagviaTerminal::Executa(std::function<void()> f, bool espera) {
  if (QThread::currentThread() == m_thread.get()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(m_contexto, std::move(f),
                            espera ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void TPagviaTerminal::Envia(const QByteArray &bytes, int senha) {
  if (m_finalizado.load())
    return;
  Executa(
      [this, bytes, senha] {
        if (!bytes.isEmpty())
          Escreve(bytes);
        if (senha >= 0)
          m_senha = senha == 1;
      },
      false);
}

void TPagviaTerminal::Sincroniza() {
  if (!m_finalizado.load())
    Executa([] {}, true);
}

void TPagviaTerminal::WriteCom(const QByteArray &bytes) {
  Envia(bytes);
}

void TPagviaTerminal::MsgDisplay(const QString &linha1, const QString &linha2, int largura) {
  ClearDisplay();
  SetMsgDisplay(1, linha1, largura);
  SetMsgDisplay(2, linha2, largura);
}

void TPagviaTerminal::InicializaTerminal(const QString &bandeira) {
  {
    QMutexLocker trava(&m_mutex);
    m_bandeira = bandeira;
  }
  MensagemInicial();
}

void TPagviaTerminal::SetMsgDisplay(int, const QString &, int) {}

void TPagviaTerminal::SolicitaPassword(const QString &) {
  SetCmdPassword(true);
}

void TPagviaTerminal::SetCmdPassword(bool ligado) {
  m_senha = ligado;
}

int TPagviaTerminal::ConverteTecla(unsigned char) const {
  return 0;
}

void TPagviaTerminal::TeclaTratada() {
  m_teclaFora = false;
  if (!m_finalizado.load())
    Executa([this] { EntregaTecla(); }, false);
}

void TPagviaTerminal::Finaliza() {
  if (m_finalizado.exchange(true) || !m_thread)
    return;
  // Commands queued before this one still run first: the queue is in order.
  Executa(
      [this] {
        m_ritmo->stop();
        m_fila.clear();
        QObject::disconnect(m_serial, nullptr, m_contexto, nullptr);
        const QByteArray limpa = BytesLimpa();
        if (m_serial->isOpen() && !limpa.isEmpty())
          m_serial->write(limpa);
        while (m_serial->isOpen() && m_serial->bytesToWrite() > 0 &&
               m_serial->waitForBytesWritten(kEsperaEscritaMs)) {
        }
        CloseCom();
        m_senha = false;
        delete m_contexto; // with the port and the timers, in their own thread
        m_contexto = nullptr;
        m_serial = nullptr;
        m_ritmo = nullptr;
        m_reabre = nullptr;
      },
      true);
  m_thread->quit();
  m_thread->wait();
}

// ---------------------------------------------------------- driver's thread

bool TPagviaTerminal::OpenCom() {
  if (m_serial->isOpen())
    return true;
  const QString dispositivo = NomeDispositivo(m_porta);
  if (dispositivo.isEmpty()) {
    DefineErro(QStringLiteral("porta \"%1\" inválida (use COM1 a COM9 ou o caminho do "
                              "dispositivo)")
                   .arg(m_porta));
    return false;
  }
  if (m_baud <= 0) {
    DefineErro(QStringLiteral("velocidade inválida"));
    return false;
  }
  m_serial->setPortName(dispositivo);
  if (!m_serial->open(QIODevice::ReadWrite)) {
    DefineErro(MotivoFalha(*m_serial));
    m_serial->clearError();
    return false;
  }
  // 8 data bits, no parity, one stop bit, no flow control.
  const bool ok = m_serial->setBaudRate(m_baud) && m_serial->setDataBits(QSerialPort::Data8) &&
                  m_serial->setParity(QSerialPort::NoParity) &&
                  m_serial->setStopBits(QSerialPort::OneStop) &&
                  m_serial->setFlowControl(QSerialPort::NoFlowControl);
  if (!ok) {
    DefineErro(m_serial->errorString());
    m_serial->clearError();
    m_serial->close();
    return false;
  }
  // The pad uses no modem lines: DTR and RTS stay low. Devices without them
  // (pseudo-terminals, some adapters) refuse, which is no failure.
  m_serial->setDataTerminalReady(false);
  m_serial->setRequestToSend(false);
  m_serial->clearError();
  // Keys pressed before the port was ours belong to nobody.
  m_serial->clear(QSerialPort::Input);
  m_serial->clearError();
  DefineErro(QString());
  m_aberta = true;
  m_reabre->stop();
  return true;
}

void TPagviaTerminal::CloseCom() {
  if (m_serial->isOpen())
    m_serial->close();
  m_aberta = false;
}

// A closed port is opened only at creation and by the reopening timer, which
// sends the welcome screen whole. Opening it here, for whichever command came
// first, would let a pad plugged back in the middle of a multi-part display
// get the tail of it and stop the timer before the welcome was sent.
void TPagviaTerminal::Escreve(const QByteArray &bytes) {
  if (!m_serial->isOpen())
    return;
  if (m_serial->write(bytes) != bytes.size())
    PortaPerdida(m_serial->errorString());
}

// The pad went away: the port is closed (so the line's events stop at once),
// the keypad's password mode is gone with it, and the same port is tried
// again until the pad answers. Keys read before the loss still go out.
void TPagviaTerminal::PortaPerdida(const QString &motivo) {
  if (!m_serial->isOpen())
    return;
  DefineErro(motivo);
  CloseCom();
  m_senha = false;
  m_reabre->start();
}

void TPagviaTerminal::Reabre() {
  if (m_finalizado.load() || !OpenCom())
    return;
  m_senha = false;
  MensagemInicial();
}

void TPagviaTerminal::LePorta() {
  const QByteArray lidos = m_serial->readAll();
  for (const char c : lidos) {
    const int tecla = ConverteTecla(static_cast<unsigned char>(c));
    if (tecla == 0)
      continue; // not a key of the pad: line noise
    if (m_fila.size() >= static_cast<size_t>(kMaxTeclasFila)) {
      ++m_descartadas;
      continue;
    }
    m_fila.push_back(tecla);
    EntregaTecla(); // the first of a burst leaves at once, the queue keeps the next
  }
}

void TPagviaTerminal::EntregaTecla() {
  if (m_fila.empty() || m_teclaFora.load() || m_finalizado.load())
    return;
  if (m_desdeTecla.isValid() && m_desdeTecla.elapsed() < kIntervaloTeclasMs) {
    if (!m_ritmo->isActive())
      m_ritmo->start(static_cast<int>(kIntervaloTeclasMs - m_desdeTecla.elapsed()));
    return;
  }
  const int tecla = m_fila.front();
  m_fila.pop_front();
  m_teclaFora = true;
  m_desdeTecla.start();
  if (m_posta)
    m_posta(tecla);
  // The Enter that confirms a PIN ends password entry on the pad.
  if (tecla == 13 && m_senha.load())
    SetCmdPassword(false);
}
