/*
 * These tables describe the host's list objects member by member: each member's name as it appears
 * in the messages, and where in the object its value lives. Each Campos<T>() specialization builds
 * its table once and returns it by reference. Each entry points at either a QString or an int
 * member of T. The readers match child element names against nome and write through whichever
 * pointer is set. NomeTipo<T>() gives each type's schema name, and ListaAninhada<T>() names the
 * member holding a nested array. An unlisted T fails to link, because the primary templates are
 * only declared.
 */
#pragma once
// The data objects of the host's lists, member by member: what the SOAP
// messages write and read (SoapPagvia.cpp, SoapPagviaLeitura.cpp) and what the
// service description names.
#include <QString>
#include <QVector>
#include <type_traits>

#include "host/HostPagviaServ.h"

namespace SoapPagvia::Dados {

// Exactly one of texto and inteiro is non-null in each entry. The reader picks a QString
// assignment or a toInt of the trimmed text by testing texto first.
template <class T> struct TCampo {
  const char *nome;
  QString T::*texto = nullptr;
  int T::*inteiro = nullptr;
};

template <class T> const QVector<TCampo<T>> &Campos();

// The macros stringize m, so nome is the member's C++ name, and renaming a member also renames its
// element in every message.
#define CAMPO(T, m)                                                                                \
  TCampo<T> {                                                                                      \
#m, &T::m, nullptr                                                                             \
  }
// It is the same as CAMPO but fills the int pointer. A non-numeric value in the message becomes 0
// through QString::toInt.
#define CAMPOINT(T, m)                                                                             \
  TCampo<T> {                                                                                      \
#m, nullptr, &T::m                                                                             \
  }

template <> inline const QVector<TCampo<TRemListaProdutoFrota>> &Campos() {
  using T = TRemListaProdutoFrota;
  // The function-local static is initialised once on first use, and C++11 makes that thread-safe.
  // Returning by reference means callers never copy the table.
  static const QVector<TCampo<T>> c = {CAMPO(T, cod_produto), CAMPO(T, desc_produto)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaGrpProdutoFrota>> &Campos() {
  using T = TRemListaGrpProdutoFrota;
  static const QVector<TCampo<T>> c = {CAMPO(T, grp_combserv), CAMPO(T, desc_combserv),
                                       CAMPO(T, totprod)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaDadosCartao>> &Campos() {
  using T = TRemListaDadosCartao;
  // The three CAMPOINT members here are int; every other member of this type is read as host text.
  static const QVector<TCampo<T>> c = {
      CAMPO(T, cod_rede),        CAMPO(T, nome_produto),    CAMPO(T, tipo_oper),
      CAMPO(T, ver_senha),       CAMPO(T, ver_cvc),         CAMPOINT(T, frota_cartao),
      CAMPO(T, frota_versaotab), CAMPOINT(T, frota_qtdgrp), CAMPOINT(T, frota_qtdselprod)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaDadosCpf>> &Campos() {
  using T = TRemListaDadosCpf;
  static const QVector<TCampo<T>> c = {
      CAMPO(T, cod_rede), CAMPO(T, nome_produto), CAMPO(T, tipo_oper), CAMPO(T, ver_senha),
      CAMPO(T, ver_cvc),  CAMPO(T, cartao),       CAMPO(T, token)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaPlanoCompra>> &Campos() {
  using T = TRemListaPlanoCompra;
  static const QVector<TCampo<T>> c = {CAMPO(T, id_plano_compra), CAMPO(T, descricao)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaDividas>> &Campos() {
  using T = TRemListaDividas;
  static const QVector<TCampo<T>> c = {
      CAMPO(T, cartao),    CAMPO(T, id_produto), CAMPO(T, nome),    CAMPO(T, id_transacao),
      CAMPO(T, id_fatura), CAMPO(T, tipo),       CAMPO(T, datalan), CAMPO(T, dataven),
      CAMPO(T, valor),     CAMPO(T, juros),      CAMPO(T, multa),   CAMPO(T, desconto),
      CAMPO(T, total)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaProdOperCelular>> &Campos() {
  using T = TRemListaProdOperCelular;
  static const QVector<TCampo<T>> c = {CAMPO(T, codigo), CAMPO(T, produto), CAMPO(T, valor)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaOperRecargacel>> &Campos() {
  using T = TRemListaOperRecargacel;
  // nitem is the only int member of this type.
  static const QVector<TCampo<T>> c = {CAMPOINT(T, nitem), CAMPO(T, codigo), CAMPO(T, operadora)};
  return c;
}
template <> inline const QVector<TCampo<TRemListaAntecipacao>> &Campos() {
  using T = TRemListaAntecipacao;
  static const QVector<TCampo<T>> c = {CAMPO(T, credenciado),     CAMPO(T, cnpj),
                                       CAMPO(T, data_pagamento),  CAMPO(T, valor_contapagar),
                                       CAMPO(T, valor_pagamento), CAMPO(T, valor_desconto),
                                       CAMPO(T, taxa_diaria),     CAMPO(T, taxa_mensal),
                                       CAMPO(T, qtde_dias),       CAMPO(T, taxa_mensal_media)};
  return c;
}

#undef CAMPO
#undef CAMPOINT

template <class T> QString NomeTipo();
// These are the schema names without the TRem prefix. The service description builds its class and
// array names from these schema names.
template <> inline QString NomeTipo<TRemListaProdutoFrota>() {
  return QStringLiteral("ListaProdutoFrota");
}
template <> inline QString NomeTipo<TRemListaGrpProdutoFrota>() {
  return QStringLiteral("ListaGrpProdutoFrota");
}
template <> inline QString NomeTipo<TRemListaDadosCartao>() {
  return QStringLiteral("ListaDadosCartao");
}
template <> inline QString NomeTipo<TRemListaDadosCpf>() {
  return QStringLiteral("ListaDadosCpf");
}
template <> inline QString NomeTipo<TRemListaPlanoCompra>() {
  return QStringLiteral("ListaPlanoCompra");
}
template <> inline QString NomeTipo<TRemListaDividas>() {
  return QStringLiteral("ListaDividas");
}
template <> inline QString NomeTipo<TRemListaProdOperCelular>() {
  return QStringLiteral("ListaProdOperCelular");
}
template <> inline QString NomeTipo<TRemListaOperRecargacel>() {
  return QStringLiteral("ListaOperRecargacel");
}
template <> inline QString NomeTipo<TRemListaAntecipacao>() {
  return QStringLiteral("ListaAntecipacao");
}

// The member of T that holds a list of other objects; empty when none.
template <class T> QString ListaAninhada() {
  // The chain is resolved at compile time, so each instantiation returns one fixed name.
  // TLeitor::Objeto picks the destination vector with an if constexpr on the same three types. A
  // new nested list needs both places changed, or its element is matched but never stored.
  if constexpr (std::is_same_v<T, TRemListaDadosCartao>)
    return QStringLiteral("ListaGrpProdutoFrota");
  else if constexpr (std::is_same_v<T, TRemListaGrpProdutoFrota>)
    return QStringLiteral("ListaProdutoFrota");
  else if constexpr (std::is_same_v<T, TRemListaOperRecargacel>)
    return QStringLiteral("ListaProdOperCelular");
  // Every other type returns an empty QString, meaning it has no nested list.
  return {};
}

} // namespace SoapPagvia::Dados
