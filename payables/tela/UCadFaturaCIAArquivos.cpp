#include "payables/tela/UCadFaturaCIAArquivos.h"

#include <QBoxLayout>
#include <QHBoxLayout>

TFCadFaturaCIAArquivos::TFCadFaturaCIAArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadFaturaCIAArquivos"),
                               .titulo = QStringLiteral("Arquivos de Fatura de CIA"),
                               .tabela = QStringLiteral("korvelta_check_list.faturacia_arquivos"),
                               .chaves = {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("FATURA")},
                               .procedimento = QStringLiteral("STORED_IAE_FATURACIA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_SIG_TRANSPORTADORA"), QStringLiteral("@RET_FATURA")},
                               .pasta = QStringLiteral("ArquivosFaturaCia"),
                               .nivel2 = QStringLiteral("PAGOP"),
                               .nivel3 = QStringLiteral("Transportadoras Aéreas / Rodoviárias"),
                               .nivel4 = QStringLiteral("Conferência de Faturas das Cias"),
                               .permiteAlterar = true,
                               .observacao = true},
                              parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    auto* cabecalho = new QHBoxLayout;
    LblCia = new QLabel(Painel);
    LblCia->setObjectName(QStringLiteral("LblCia"));
    LblFatura = new QLabel(Painel);
    LblFatura->setObjectName(QStringLiteral("LblFatura"));
    cabecalho->addWidget(new QLabel(QStringLiteral("CIA"), Painel));
    cabecalho->addWidget(LblCia);
    cabecalho->addSpacing(20);
    cabecalho->addWidget(new QLabel(QStringLiteral("Fatura"), Painel));
    cabecalho->addWidget(LblFatura);
    cabecalho->addStretch(1);
    if (auto* layout = qobject_cast<QBoxLayout*>(Painel->layout()))
        layout->insertLayout(0, cabecalho);
}

void TFCadFaturaCIAArquivos::AbreArquivosFatura(const QString& transportadora, const QString& fatura)
{
    const QString sigla = transportadora.trimmed().toUpper();
    const QString numero = fatura.trimmed();
    LblCia->setText(sigla);
    LblFatura->setText(numero);
    CarregaArquivos({sigla, numero});
}
