#pragma once
// The upgrade window: hidden while it asks the host for the current
// installer; shown only while a newer installer is downloaded and handed to
// the installer program. The check runs on its own posted message, after the
// start-up has finished.
//
// Downloaded code is handed over only when its publisher signed it. Downloads
// go to the folder "atualizacao" of the terminal folder (owner-only) and
// nowhere else: the installer arrives in a temporary file there; once it is
// complete and closed, that file's bytes must match the SHA-256 digest
// published beside it (address plus ".sha256") and carry an Ed25519
// signature (address plus ".sig") that a key of "PAGVIAATUALIZACAO.PUB"
// verifies. Only then is it renamed to the host's name, inside
// "atualizacao", and that path handed to the installer program. Anything a
// check leaves in the folder (a crash mid-download, an installer never run)
// is removed by the next check.
//
// The host's installer name must be a plain file name that is neither one of
// the terminal's own files nor a Windows device; any refusal leaves the
// window up saying which it was.
#include <QLabel>
#include <QPointer>

#include "data/TfmApl.h"
#include "dialogues/MensagensJanela.h"

class QNetworkAccessManager;
class QProgressBar;
class TBindStatusCallback;

class TfmBaseDownLoadFileVersao : public TfmApl {
  Q_OBJECT
public:
  // How the last check ended.
  enum class TResultado {
    Nenhum,               // not run yet
    SemEndereco,          // no address or port configured: no query
    FalhaConsulta,        // the host's query failed
    VersaoAtual,          // the program is as new as the host's installer
    NomeInvalido,         // the installer name is not a plain file name, or
                          // a terminal file's or a device's
    SemChaves,            // no "PAGVIAATUALIZACAO.PUB"
    ChavesIlegiveis,      // the key file cannot be read
    ChavesInvalidas,      // the key file holds a line that is not a key, or no key
    FalhaDownload,        // the download failed or was cut
    SemResumo,            // no SHA-256 digest beside the installer
    ResumoDiferente,      // the file does not match its digest
    SemAssinatura,        // no signature beside the installer
    AssinaturaCurta,      // the signature has fewer than 64 bytes
    AssinaturaInvalida,   // the signature is not one line of Base64 of 64 bytes
    AssinaturaNaoConfere, // no trusted key verifies the signature over the file
    SemInstalador,        // the installer program is missing
    FalhaInstalador,      // the installer program did not start
    Instalado,            // the installer program was started
  };
  Q_ENUM(TResultado)

  inline static const QString kSufixoResumo = QStringLiteral(".sha256");
  // The folder of the downloads, inside the terminal folder.
  inline static const QString kPastaAtualizacao = QStringLiteral("atualizacao");

  explicit TfmBaseDownLoadFileVersao(const QString &pasta, QWidget *parent = nullptr);
  ~TfmBaseDownLoadFileVersao() override;

  // Addresses and port of the configuration (empty address or port: no check).
  void SetDados(const QString &ip, const QString &ip2, const QString &porta);
  // Schedules the check and returns 0; janela is the main window.
  int IniciarDownload(QObject *janela);
  // The installer name the host gave (empty before the query).
  QString GetArquivoDowload() const { return g_setup_dowload; }

  // The host's query: 0 on success. The base has no host.
  virtual int ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                                    QString &p_versao_host, QString &p_chave_cripto,
                                    QString &p_imagemb64);
  // True when no download is needed.
  virtual bool VerVersao(const QString &nomeInstalador);

  // The check itself (what the posted message runs).
  TResultado ExecutaVerificacao();
  TResultado UltimoResultado() const { return m_resultado; }

  // Settings of the install step: the wait before the installer program
  // starts, and the program's own file name passed to it.
  void DefineEsperaInstalacao(int ms) { m_esperaInstalacaoMs = ms; }
  void DefineArquivoPrograma(const QString &arquivo) { m_arquivoPrograma = arquivo; }

  QLabel *lbArquivo = nullptr;
  QLabel *lbMsg1 = nullptr;
  QLabel *lbMsg2 = nullptr;
  QProgressBar *pbProgresso = nullptr;
  TBindStatusCallback *Progresso() const { return m_callback; }

signals:
  // The installer program was started: the main window is to close.
  void SolicitaFechamento();
  // A check ended (ExecutaVerificacao returned).
  void VerificacaoConcluida(TfmBaseDownLoadFileVersao::TResultado resultado);

protected:
  bool event(QEvent *e) override;

  // From the host.
  QString g_http_arquivo, g_setup_dowload, g_versao_host, g_chave_cripto, g_imagemb64;
  // From the configuration.
  QString g_cfg_ip, g_cfg_ip2, g_cfg_porta;
  QString g_versaoapl;
  QPointer<QObject> g_haldle_apl;
  // Set by the derived window.
  QString g_titulo_caption, g_nome_instalador, g_versao_modulo;

private:
  void CriaControles();
  void Mensagem(const QString &msg1, const QString &msg2);
  TResultado Termina(TResultado r);
  TResultado Recusa(TResultado r, const QString &msg1, const QString &msg2);
  TResultado ConfereNome();
  TResultado ConfereChaves(QList<QByteArray> &chaves);
  QString PreparaPasta();
  void LimpaPasta();
  bool Baixa(const QUrl &origem, QIODevice &destino);
  bool BaixaTexto(const QUrl &origem, QByteArray &corpo);
  TResultado ConfereArquivo(const QString &caminho, const QUrl &origem,
                            const QList<QByteArray> &chaves);
  TResultado Instala(const QString &nome, const QString &caminho);
  void Espera(int ms);

  TBindStatusCallback *m_callback = nullptr;
  QNetworkAccessManager *m_rede = nullptr;
  TResultado m_resultado = TResultado::Nenhum;
  int m_esperaInstalacaoMs = 2000;
  QString m_arquivoPrograma;
};
