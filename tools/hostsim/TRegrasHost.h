#pragma once
// The simulated host's business: cards and their products, CPFs, plans,
// debts, invoices, mobile operators, receivables and version information from
// a scenario file, with the checks a real host makes (access key, store and
// terminal, PIN, CVC, balance) and its own NSU rede.
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include "host/HostPagviaServ.h"

// How the host answers a request, chosen by the amount's cents, by card or
// for the whole server.
enum class TDesfecho {
  Normal,
  Recusa,      // a plain refusal
  SemResposta, // reads the request and never answers
  Lenta,       // answers after the scenario's delay
  FalhaSoap,   // HTTP 500 with a SOAP fault
  Malformada,  // a truncated envelope
  Queda,       // drops the connection
  ErroHttp,    // HTTP 503 with an HTML page
  TipoErrado,  // a good envelope sent as text/html
  Gotejamento, // the answer in small pieces (by default a byte every 100 ms)
  Grande,      // an answer past the client's size limit
};

TDesfecho DesfechoDeTexto(const QString &texto, bool *ok = nullptr);

class TRegrasHost {
public:
  struct TProduto {
    TRemListaDadosCartao dados;
  };
  struct TCartaoHost {
    QString numero, senha, cvc, desfecho;
    qint64 saldo = 0; // cents
    bool bloqueado = false;
    QVector<TRemListaDadosCartao> produtos;
  };
  struct TTransacaoHost {
    QString operacao, terminal, nsu, nsu_rede, cartao;
    qint64 valor = 0;
    bool desfeita = false, cancelada = false;
  };

  // Loads a scenario; false with erro when it is not a JSON object.
  bool Carrega(const QJsonObject &cenario, QString *erro = nullptr);
  // Folder whose "PAGVIACHAVES.INI" holds the shared keys; empty: defaults.
  void DefinePastaChaves(const QString &pasta) { g_pastachaves = pasta; }

  // The outcome for this request: the card's, else the one of the amount's cents.
  TDesfecho Desfecho(const QString &operacao, const TParametrosHost &p) const;
  // Answers the request in p (in/out values and lists); returns the result.
  int Atende(const QString &operacao, TParametrosHost &p);

  QString forma = QStringLiteral("multiref");
  int atrasoLentoMs = 3000;
  // The dripped answer: this many bytes every so many milliseconds.
  int gotejamentoMs = 100;
  int gotejamentoBytes = 1;

  // The card transport form, as the terminal sends it.
  QString CartaoTransporte(const QString &numero) const;
  const QVector<TTransacaoHost> &Transacoes() const { return g_transacoes; }
  // The balance of a card of the scenario, in cents (-1: no such card).
  qint64 Saldo(const QString &numero) const {
    for (const TCartaoHost &c : g_cartoes)
      if (c.numero == numero)
        return c.saldo;
    return -1;
  }

private:
  QByteArray Chave(const QString &entrada, const QByteArray &padrao) const;
  bool ChaveAcessoConfere(const QString &operacao, const TParametrosHost &p) const;
  QString ChaveAcesso(const QString &terminal, const TParametrosHost &p) const;
  TCartaoHost *AchaCartao(const QString &p_cartao);
  bool SenhaConfere(const TCartaoHost &c, const QString &p_senha) const;
  QString ProximoNsuRede();
  int Recusa(TParametrosHost &p, int codigo, const QString &texto) const;
  int Aceita(TParametrosHost &p, const QString &texto);
  QString Cupom(const QString &titulo, const TParametrosHost &p, const QString &corpo) const;

  int Transacao(const QString &operacao, TParametrosHost &p);
  int Estorno(const QString &operacao, TParametrosHost &p);

  QString g_pastachaves;
  QJsonObject g_cenario;
  QVector<TCartaoHost> g_cartoes;
  QVector<TTransacaoHost> g_transacoes;
  QHash<QString, TDesfecho> g_desfechocentavos;
  int g_nsurede = 0;
  int g_idantecipacao = 0;
};
