#pragma once
// The fleet sale dialog "VENDA FROTA": the vehicle (plate, odometer, optional
// registration) and the fuels or services bought, each with quantity and unit
// price typed in thousandths, added to a list with its total. The last unit
// price of each product is remembered in "PAGVIACFGVALOR.TXT" in the terminal
// folder and offered the next time the product is chosen.
//
// Calling it from the sale (one call, modal):
//
//   TResultadoVendaFrota r = ExecutaVendaFrota(janela, pasta, g_cartao, lista[0]);
//   if (r.confirmada) { g_placa = r.placa; g_hodometro = r.hodometro;
//                       g_dadosveiculo = r.dadosVeiculo; g_valor_compra = r.valorTotal; }
//
// janela is the main window (the dialog opens 6 pixels right of and 20 below
// its top-left corner), pasta the terminal folder, and the product the first
// entry of the card query's list: the one whose fleet flag and groups made the
// card a fleet card. Its nome_produto and tipo_oper head the dialog; its
// groups and products are what can be sold. r.valorTotal is the sale total in
// cents as digits ("26955" for 269,55), always above zero when confirmed.
//
// Tests drive the dialog without a modal loop: create it, SetDadosForm, show()
// it, type into its controls, answer its questions through
// TfmApl::DefineRespostaCaixa and read Resultado() once finished() was
// emitted.
#include <QVector>

#include "data/TfmApl.h"
#include "fleet/CalculoFrota.h"
#include "fleet/TCampoMilesimos.h"
#include "fleet/TMemoriaValorun.h"
#include "host/HostPagviaServ.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

struct TResultadoVendaFrota {
  bool confirmada = false;
  QString placa;      // as typed (upper case)
  QString hodometro;  // digits as typed
  QString valorTotal; // the total in cents, digits only
  qint64 valorCentavos = 0;
  QString dadosVeiculo; // the vehicle-data text for the host
};

TResultadoVendaFrota ExecutaVendaFrota(QWidget *janelaPrincipal, const QString &pasta,
                                       const QString &cartao, const TRemListaDadosCartao &produto);

class TfmPagviaVendaFrota : public TfmApl {
  Q_OBJECT
public:
  explicit TfmPagviaVendaFrota(const QString &pasta, QWidget *parent = nullptr);

  using TfmApl::GetDadosForm;
  using TfmApl::SetDadosForm;
  // Fills the dialog from the card's fleet product; janela only places it.
  void SetDadosForm(QWidget *janela, const QString &cartao, const TRemListaDadosCartao &produto);
  // The four values the sale takes back, in this order.
  void GetDadosForm(QString &p_placa, QString &p_hodometro, QString &p_valortotal,
                    QString &p_dadosveiculo) const;
  // Everything at once; confirmada only after the dialog closed with OK.
  TResultadoVendaFrota Resultado() const;

  const QVector<Frota::TItemFrota> &Itens() const { return m_itens; }

  QPlainTextEdit *edInfo;
  QLineEdit *edPlaca;
  QLineEdit *edHodometro;
  QLineEdit *edMatricula;
  QComboBox *cbGrupo;
  QComboBox *cbProduto;
  QLineEdit *edCombQtd;
  QLineEdit *edCombValor;
  QLineEdit *edCombValorTotal;
  QPushButton *btInserirLista;
  QTableWidget *dbgLista;
  QLineEdit *edNroItens;
  QLineEdit *edValorTotal;
  QPushButton *btFinalizarVenda;
  QLabel *lbAviso; // why the last key was refused; empty otherwise

public slots:
  void reject() override; // asks before the sale is dropped

protected:
  bool TeclaPrevia(QKeyEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *ev) override;
  void showEvent(QShowEvent *e) override;

private:
  struct TGrupo {
    QString codigo, descricao;
    int totprod = 0;
    ArrayOfListaProdutoFrota produtos;
  };
  struct TProduto {
    int grupo = 0; // row in m_grupos
    TRemListaProdutoFrota produto;
  };

  void FormCreate();
  void MontaGrupos(const TRemListaDadosCartao &produto);
  void MontaProdutos();
  void ProdutoEscolhido();
  bool TeclaMilesimos(QLineEdit *ed, TCampoMilesimos &campo, QKeyEvent *e);
  void MostraCampo(QLineEdit *ed, const TCampoMilesimos &campo);
  void CalculaItem();
  void EstadoBotoes();
  void InsereItem();
  void FinalizaVenda();
  bool VerificaVenda();
  void Avisa(const QString &texto);

  TMemoriaValorun m_memoria;
  QVector<TGrupo> m_grupos;
  QVector<TProduto> m_produtos; // what the product box lists, in its order
  TCampoMilesimos m_qtd{TCampoMilesimos::Quantidade};
  TCampoMilesimos m_valor{TCampoMilesimos::ValorUnitario};
  QVector<Frota::TItemFrota> m_itens;
  qint64 m_totalCentavos = 0;
  QWidget *m_janela = nullptr;
  QObject *m_receptor = nullptr; // the control the key being previewed goes to
  bool m_confirmada = false;
};
