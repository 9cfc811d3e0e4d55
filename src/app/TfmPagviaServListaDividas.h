#pragma once
// The debts the host found for a CPF, one row per debt, as the host sent
// them. "Imprimir" closes with the OK result (enabled only with rows),
// "Fechar", Escape or closing the window with Cancel.
#include "data/TDataSet.h"
#include "data/TfmApl.h"
#include "host/HostPagviaServ.h"

class QLabel;
class QPushButton;
class QTableView;
class TModeloGridDividas;

class TfmPagviaServListaDividas : public TfmApl {
  Q_OBJECT
public:
  explicit TfmPagviaServListaDividas(const QString &pasta, QWidget *parent = nullptr);
  ~TfmPagviaServListaDividas() override;

  void SetDados(const QString &cpf, const ArrayOfListaDividas &lista);

  QLabel *pnGrid;
  QTableView *Grid;
  QPushButton *btFechar;
  QPushButton *btImprimir;
  TDataSet mdGrid;

protected:
  void showEvent(QShowEvent *e) override;

private:
  void FormCreate();
  void AjustaLarguras();
  TModeloGridDividas *m_modelo;
};
