// Step machines of the sales by card and by CPF (with the fleet states), the
// withdrawals and the personal credit. Their menu leaves do not start them
// yet; each machine joins the continuation table below when it is written.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasVenda() {
  return {};
}
