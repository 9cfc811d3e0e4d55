#pragma once
// The file exchange of the sales software: in the exchange folder the software
// writes a request as req/IntPos.001 (written as req/IntPos.tmp and renamed);
// the terminal takes it, acknowledges it in resp/IntPos.Sts, runs the
// operation and writes the answer resp/IntPos.001. Both files are written to
// a temporary file and renamed. Lines are "NNN-NNN = value", Windows-1252,
// CR LF, the last one "999-999 = 0".
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVector>

class TIntegracaoPdv;
struct TOperacaoPdv;

class TArquivosPdv : public QObject {
  Q_OBJECT
public:
  inline static const QString kPedido = QStringLiteral("IntPos.001");
  inline static const QString kStatus = QStringLiteral("IntPos.Sts");
  // where a request that could not be read is kept
  inline static const QString kRecusados = QStringLiteral("recusados");

  using TCampos = QVector<QPair<QString, QString>>;

  TArquivosPdv(TIntegracaoPdv &pdv, const QString &pasta, QObject *parent = nullptr);
  // Makes req/ and resp/ and starts looking for requests.
  bool Inicia(QString *erro);

  // The fields of a request file; false with the reason when it is not one.
  static bool Le(const QByteArray &bytes, QMap<QString, QString> &campos, QString *erro);
  // The bytes of a file with these fields, the end line added.
  static QByteArray Escreve(const TCampos &campos);

private:
  struct TAguarda {
    QString cabecalho, identificacao, documento, referencia;
  };
  void Verifica();
  void Processa(const QByteArray &bytes);
  void Recusa(const QMap<QString, QString> &campos, const QString &motivo);
  bool Grava(const QString &nome, const TCampos &campos);
  void RespondeOperacao(const TAguarda &a, const TOperacaoPdv &op);
  void RespondeSimples(const QString &cabecalho, const QString &identificacao, bool ok,
                       const QString &texto, const QString &controle = {});
  void Alterada(const QString &referencia);

  TIntegracaoPdv &m_pdv;
  QString m_pasta;
  QTimer m_relogio;
  QVector<TAguarda> m_aguardando;
};
