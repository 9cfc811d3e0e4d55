#pragma once
// The journal window "TRANSAÇÃO": the list of every host request since the
// last closing, read-only, one row per record, and the button that writes the
// transaction log files. Below the list, the selected record's detail: why
// its host call failed, address and cause of each attempt. Created hidden;
// closing it only hides it.
#include "data/TfmApl.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TModeloListaTrans;

class TfmListaTransacao : public TfmApl {
  Q_OBJECT
public:
  TfmListaTransacao(const QString &pasta, TDataSet *mdListaTrans, QWidget *parent = nullptr);

  // The journal changed (read again or a record written): show it anew.
  void Recarrega();

  QGroupBox *gbTrans() const { return g_gbTrans; }
  QTableView *Lista() const { return g_lista; }
  QPushButton *btGerarArquivo() const { return g_btGerarArquivo; }
  // The selected record's detail.
  QPlainTextEdit *Detalhe() const { return g_detalhe; }

  // Field, title, width (0: the grid's default) and alignment of each column.
  struct TColuna {
    const char *campo;
    const char *titulo;
    int largura;
    Qt::Alignment alinhamento;
  };
  static const QVector<TColuna> &Colunas();

signals:
  void GerarArquivo();

protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  void MostraDetalhe();

  TDataSet *g_ds;
  QGroupBox *g_gbTrans;
  QPlainTextEdit *g_detalhe;
  QTableView *g_lista;
  QPushButton *g_btGerarArquivo;
  TModeloListaTrans *g_modelo;
};
