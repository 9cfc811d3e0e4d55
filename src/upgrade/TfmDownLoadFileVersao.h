#pragma once
// The upgrade window of this program: its title, installer program and own
// version, and the version query through the transaction session.
#include <QPointer>

#include "upgrade/TfmBaseDownLoadFileVersao.h"

class TfmPagviaBaseTrans;

class TfmDownLoadFileVersao : public TfmBaseDownLoadFileVersao {
  Q_OBJECT
public:
  inline static const QString kNomeInstalador = QStringLiteral("InstalVersaoPagviaVesk.exe");

  explicit TfmDownLoadFileVersao(const QString &pasta, QWidget *parent = nullptr);

  // Addresses and port of the configuration and the session that asks the host.
  void SetDados(const QString &ip, const QString &ip2, const QString &porta,
                TfmPagviaBaseTrans *sessao);
  int ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                            QString &p_versao_host, QString &p_chave_cripto,
                            QString &p_imagemb64) override;

private:
  QPointer<TfmPagviaBaseTrans> ptWebTrans;
};
