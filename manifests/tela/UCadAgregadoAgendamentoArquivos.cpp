/*
 * Sets up the shared linked-files screen for the files of one pay schedule and shows that
 * schedule's number above them. The constructor hands the table, procedure and folder to the base
 * class, and CarregaAgendamento then picks the schedule whose files are listed.
 */
#include "manifests/tela/UCadAgregadoAgendamentoArquivos.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

// chaves names a single column, ID_AGENDAMENTO, which is why CarregaAgendamento passes a list of
// one value; a second key would have to be added in both places.
TFCadAgregadoAgendamentoArquivos::TFCadAgregadoAgendamentoArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadAgregadoAgendamentoArquivos"),
                               .titulo = QStringLiteral("Indexação de Arquivos"),
                               .tabela = QStringLiteral("korvelta_check_list.agendamentomotorista_arquivos"),
                               .chaves = {QStringLiteral("ID_AGENDAMENTO")},
                               .procedimento = QStringLiteral("STORED_IAE_AGENDAMENTOMOTORISTA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_ID_AGENDAMENTO")},
                               .pasta = QStringLiteral("ArquivosAgendamentoMotorista"),
                               .nivel2 = QStringLiteral("Cadastro"),
                               .nivel3 = QStringLiteral("Motorista"),
                               .nivel4 = QStringLiteral("Agendamento"),
                               .permiteAlterar = true,
                               .observacao = true},
                              parent)
{
    // A window of its own beside the schedule: it is left with Sair.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Sair)
            acao->setVisible(true);
    resize(640, 420);
    EdtArquivo->setObjectName(QStringLiteral("edtLocArq"));
    SB_Arquivo->setObjectName(QStringLiteral("BtnLoc"));
    auto* cabecalho = new QHBoxLayout;
    LblAgendamento = new QLabel(Painel);
    LblAgendamento->setObjectName(QStringLiteral("LblAgendamento"));
    cabecalho->addWidget(new QLabel(QStringLiteral("Nº agendamento:"), Painel));
    cabecalho->addWidget(LblAgendamento);
    cabecalho->addStretch(1);
    // Index 0 puts the number above whatever the base class already laid out in Painel. If that
    // layout is not a QBoxLayout the cast gives null and the row is not inserted.
    if (auto* layout = qobject_cast<QBoxLayout*>(Painel->layout()))
        layout->insertLayout(0, cabecalho);
}

void TFCadAgregadoAgendamentoArquivos::CarregaAgendamento(int idAgendamento)
{
    LblAgendamento->setText(QString::number(idAgendamento));
    CarregaArquivos({idAgendamento});
}
