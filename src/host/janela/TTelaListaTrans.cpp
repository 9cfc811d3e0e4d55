#include "TTelaListaTrans.h"

#include <QPushButton>

#include "host/DiarioTrans.h"
#include "host/TfmPagviaBaseTrans.h"
#include "host/janela/TfmListaTransacao.h"

TTelaListaTrans::TTelaListaTrans(TfmPagviaBaseTrans *trans, QObject *parent)
    : QObject(parent), g_trans(trans) {
  connect(g_trans, &TfmPagviaBaseTrans::ListaTransAlterada, this, [this] {
    if (g_tela) {
      g_tela->Recarrega();
      EstadoBotoes();
    }
  });
}

TTelaListaTrans::~TTelaListaTrans() {
  FinalizaForm();
}

void TTelaListaTrans::MostraTela() {
  if (GetTelaShow()) {
    g_tela->hide();
    return;
  }
  if (!g_tela) {
    g_tela = new TfmListaTransacao(g_trans->Pasta(), &g_trans->ListaTrans());
    connect(g_tela, &TfmListaTransacao::GerarArquivo, g_trans, &TfmPagviaBaseTrans::GerarArquivo);
  }
  // the window shows the journal as the file holds it; but while the file
  // lacks an answer the pending file keeps, the journal in memory is the
  // true one (reading the file would drop the answer)
  if (!g_trans->DiarioPendente())
    g_trans->LerListaTransacao();
  EstadoBotoes();
  g_tela->show();
}

TfmListaTransacao *TTelaListaTrans::Tela() const {
  return g_tela.data();
}

bool TTelaListaTrans::GetTelaShow() const {
  return g_tela && g_tela->isVisible();
}

void TTelaListaTrans::EstadoBotoes() {
  // "Gerar Arquivo" only with something to write
  g_tela->btGerarArquivo()->setEnabled(g_trans->ListaTrans().RecordCount() > 0);
  // a journal that cannot be read shows empty: the title says why
  const QString erro = g_trans->Diario().Erro();
  g_tela->setWindowTitle(erro.isEmpty() ? QStringLiteral("TRANSAÇÃO")
                                        : QStringLiteral("TRANSAÇÃO - ") + erro);
}

void TTelaListaTrans::FinalizaForm() {
  if (g_tela) {
    g_tela->close();
    delete g_tela.data();
  }
}
