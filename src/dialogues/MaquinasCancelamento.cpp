// Step machines of the cancellations. Their menu leaves do not start them
// yet; each machine joins the continuation table below when it is written.
#include "TfmPagviaTrans.h"

QVector<TfmPagviaTrans::TEntradaMaquina> TfmPagviaTrans::MaquinasCancelamento() {
  return {};
}
