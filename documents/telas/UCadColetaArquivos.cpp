/*
 * Sets up the shared linked-files screen for the files of a pick-up: the constructor passes the
 * table, keys, procedure and folder to TFCadArquivosVinculados, and AbreArquivosColeta loads the
 * files of one pick-up.
 */
#include "documents/telas/UCadColetaArquivos.h"

// The designated initialisers must follow the order in which the fields are declared, or C++20
// refuses them. Both chaves and retornos list the group before the pick-up number.
TFCadColetaArquivos::TFCadColetaArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadColetaArquivos"),
                               .titulo = QStringLiteral("Coleta - Arquivos"),
                               .tabela = QStringLiteral("dbo.coleta_arquivos"),
                               .chaves = {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("NUMERO_COLETA")},
                               .procedimento = QStringLiteral("STORED_IAE_COLETA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_COD_GRUPOEMPRESA"), QStringLiteral("@RET_NUMERO_COLETA")},
                               .pasta = QStringLiteral("ArquivosColeta"),
                               .nivel2 = QStringLiteral("SAC"),
                               .nivel3 = QStringLiteral("Lançamento Coleta"),
                               .permiteAlterar = true,
                               .colunas = {.id = QStringLiteral("id_seq"),
                                           .conteudo = QStringLiteral("arquivo"),
                                           .nome = QStringLiteral("nome_arquivo"),
                                           .tipo = QStringLiteral("id_docto"),
                                           .usuario = QStringLiteral("usuario")},
                               .perguntaExclusao = true},
                              parent)
{
}

void TFCadColetaArquivos::AbreArquivosColeta(int grupo, int coleta)
{
    // The values go in the order of chaves: group 3 and pick-up 120 become {3, 120}. Both are
    // plain ints, so swapping them would still compile.
    CarregaArquivos({grupo, coleta});
}
