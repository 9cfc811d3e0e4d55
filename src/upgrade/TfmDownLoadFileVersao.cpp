/*
 * Binds the base upgrade window to this program: the constructor fills the title, installer
 * program name and module version that the base reads, and the version query is forwarded to a
 * transaction session. SetDados must be given that session before a check runs, otherwise the
 * query returns -1.
 */
#include "upgrade/TfmDownLoadFileVersao.h"

#include "data/Configuracao.h"
#include "host/TfmPagviaBaseTrans.h"

TfmDownLoadFileVersao::TfmDownLoadFileVersao(const QString &pasta, QWidget *parent)
    : TfmBaseDownLoadFileVersao(pasta, parent) {
  g_titulo_caption = QString::fromUtf8("Verificando nova versão do PagviaVesk ");
  g_nome_instalador = kNomeInstalador;
  g_versao_modulo = Configuracao::kVersaoModulo;
}

void TfmDownLoadFileVersao::SetDados(const QString &ip, const QString &ip2, const QString &porta,
                                     TfmPagviaBaseTrans *sessao) {
  // The session is held through a QPointer, so if it is destroyed before a check, the pointer
  // reads null and the query returns -1 instead of calling a deleted object.
  ptWebTrans = sessao;
  TfmBaseDownLoadFileVersao::SetDados(ip, ip2, porta);
}

int TfmDownLoadFileVersao::ConsultaVersaoUpgrade(QString &p_http_arquivo, QString &p_setup_pagvia,
                                                 QString &p_versao_host, QString &p_chave_cripto,
                                                 QString &p_imagemb64) {
  if (!ptWebTrans)
    return -1;
  return ptWebTrans->ConsultaVersaoUpgrade(p_http_arquivo, p_setup_pagvia, p_versao_host,
                                           p_chave_cripto, p_imagemb64);
}
