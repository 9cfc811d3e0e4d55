// Step machines of the bill payment, the anticipation of receivables, the
// prepaid and mobile top-ups and the loyalty redemption. Their menu leaves do
// not start them yet; each machine joins the continuation table below when it
// is written.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasOperacoes() {
  return {};
}
