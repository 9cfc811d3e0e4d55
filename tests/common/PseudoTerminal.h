#pragma once
// A pseudo-terminal pair standing in for a serial PIN pad: the terminal opens
// the slave side as its serial port; the test is the pad on the master side,
// reading the bytes the terminal wrote and writing the keys it presses.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PseudoTerminal {
public:
  PseudoTerminal() {
    char nome[256] = {};
    if (openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0)
      return;
    m_nome = QString::fromLocal8Bit(nome);
    // Raw on both sides until the driver sets the line up itself: no echo,
    // no CR/LF translation.
    termios t{};
    tcgetattr(m_escravo, &t);
    cfmakeraw(&t);
    tcsetattr(m_escravo, TCSANOW, &t);
    fcntl(m_mestre, F_SETFL, fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() { Desliga(); }
  PseudoTerminal(const PseudoTerminal &) = delete;
  PseudoTerminal &operator=(const PseudoTerminal &) = delete;

  bool Valido() const { return m_mestre >= 0 && !m_nome.isEmpty(); }
  // The device the terminal opens.
  const QString &Dispositivo() const { return m_nome; }

  // The pad goes away (a cable pulled): both sides close, and whoever still
  // holds the terminal's side sees it hang up.
  void Desliga() {
    if (m_mestre >= 0)
      ::close(m_mestre);
    if (m_escravo >= 0)
      ::close(m_escravo);
    m_mestre = m_escravo = -1;
  }

  // The pad presses keys.
  void Tecla(const QByteArray &bytes) {
    qsizetype feito = 0;
    while (feito < bytes.size()) {
      const ssize_t n = ::write(m_mestre, bytes.constData() + feito, bytes.size() - feito);
      if (n > 0)
        feito += n;
      else if (n < 0 && errno != EAGAIN && errno != EINTR)
        return;
    }
  }

  // The bytes the terminal wrote, waiting until there are n of them or the
  // time is up (the main thread's events run meanwhile).
  QByteArray Le(qsizetype n, int limiteMs = 10000) {
    QDeadlineTimer prazo(limiteMs);
    while (m_recebidos.size() < n && !prazo.hasExpired())
      Recebe();
    const QByteArray saida = m_recebidos.left(n);
    m_recebidos.remove(0, saida.size());
    return saida;
  }

  // Reads on until the terminal has written seq (true) or the time is up;
  // what came before it is passed over.
  bool Espera(const QByteArray &seq, int limiteMs = 10000) {
    QDeadlineTimer prazo(limiteMs);
    for (;;) {
      const qsizetype i = m_recebidos.indexOf(seq);
      if (i >= 0) {
        m_recebidos.remove(0, i + seq.size());
        return true;
      }
      if (prazo.hasExpired())
        return false;
      Recebe();
    }
  }

private:
  void Recebe() {
    QCoreApplication::processEvents();
    pollfd p{m_mestre, POLLIN, 0};
    if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
      char buf[512];
      const ssize_t lidos = ::read(m_mestre, buf, sizeof buf);
      if (lidos > 0)
        m_recebidos.append(buf, lidos);
    }
  }

  int m_mestre = -1;
  int m_escravo = -1;
  QString m_nome;
  QByteArray m_recebidos;
};
