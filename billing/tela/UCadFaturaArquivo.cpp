/*
 * Sets up the shared attachment screen for invoices by handing its base class one settings record;
 * this class adds only a typed loading call.
 */
#include "billing/tela/UCadFaturaArquivo.h"

// The key columns and the returned parameters both list group first and invoice number second, the
// order in which CarregaArquivosFatura passes {grupo, numero}.
TFCadFaturaArquivo::TFCadFaturaArquivo(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadFaturaArquivo"),
                               .titulo = QStringLiteral("Cadastro de Arquivos de Faturamento"),
                               .tabela = QStringLiteral("korvelta_check_list.fatura_arquivos"),
                               .chaves = {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("NUMERO_FAT")},
                               .procedimento = QStringLiteral("STORED_IAE_FATURA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_COD_GRUPOEMPRESA"), QStringLiteral("@RET_NUMERO_FAT")},
                               .pasta = QStringLiteral("ArquivosFatura"),
                               .nivel2 = QStringLiteral("Faturamento"),
                               .nivel3 = QStringLiteral("Lançamento Fatura")},
                              parent)
{
}
