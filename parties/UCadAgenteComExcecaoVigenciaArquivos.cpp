/*
 * Builds the screen that lists the files attached to one commission exception, by handing the base
 * linked-files screen its table, key, procedure and folder and then adding a small header of its
 * own. The base is constructed first, so Painel and its layout can be used when the constructor
 * body adds the header. CarregaExcecao fills the two header labels and passes the id on as the key
 * of the list.
 */
#include "parties/UCadAgenteComExcecaoVigenciaArquivos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFCadAgenteComExcecaoVigenciaArquivos::TFCadAgenteComExcecaoVigenciaArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadAgenteComExcecaoVigenciaArquivos"),
                               .titulo = QStringLiteral("Arquivos de Exceção de Comissão de Agentes"),
                               .tabela = QStringLiteral("korvelta_check_list.agentecom_excecao_arquivos"),
                               .chaves = {QStringLiteral("ID_EXCECAO")},
                               .procedimento = QStringLiteral("STORED_IAE_AGENTECOM_EXCECAO_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_ID_EXCECAO")},
                               .pasta = QStringLiteral("ArquivosExcecaoAgente"),
                               .nivel2 = QStringLiteral("Cadastro"),
                               .nivel3 = QStringLiteral("Agente"),
                               .permiteAlterar = true},
                              parent)
{
    auto* info = new QGroupBox(QStringLiteral("Informações"), Painel);
    auto* fila = new QHBoxLayout(info);
    LblAgente = new QLabel(info);
    LblAgente->setObjectName(QStringLiteral("LblAgente"));
    LblIdVigencia = new QLabel(info);
    LblIdVigencia->setObjectName(QStringLiteral("LblIdVigencia"));
    fila->addWidget(new QLabel(QStringLiteral("Agente"), info));
    fila->addWidget(LblAgente);
    fila->addSpacing(20);
    fila->addWidget(new QLabel(QStringLiteral("ID Vigência"), info));
    fila->addWidget(LblIdVigencia);
    fila->addStretch(1);
    // Index 0 puts the header above what the base has already laid out; with another kind of
    // layout the cast gives null and nothing is inserted.
    if (auto* coluna = qobject_cast<QVBoxLayout*>(Painel->layout()))
        coluna->insertWidget(0, info);
}

void TFCadAgenteComExcecaoVigenciaArquivos::CarregaExcecao(int idExcecao, const QString& sigla, const QString& idTexto)
{
    LblAgente->setText(sigla);
    LblIdVigencia->setText(idTexto);
    // One value for the one name in chaves, ID_EXCECAO.
    CarregaArquivos({idExcecao});
}
