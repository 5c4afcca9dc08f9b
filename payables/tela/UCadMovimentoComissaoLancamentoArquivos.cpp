/*
 * Sets up the generic linked-files screen for the documents of one commission entry, by handing it
 * the table, key columns, procedure and folder to work with. The constructor adds a header to the
 * inherited panel, and AbreArquivos then fills that header and loads the files. It has to be
 * called before the window shows anything useful, since the constructor knows no entry.
 */
#include "payables/tela/UCadMovimentoComissaoLancamentoArquivos.h"

#include <QBoxLayout>
#include <QHBoxLayout>

TFCadMovimentoComissaoLancamentoArquivos::TFCadMovimentoComissaoLancamentoArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadMovimentoComissaoLancamentoArquivos"),
                               .titulo = QStringLiteral("Arquivos de Lançamentos de Comissão"),
                               .tabela = QStringLiteral("korvelta_check_list.movimentocomissao_lancamento_arquivos"),
                               .chaves = {QStringLiteral("SIG_AGENTE"), QStringLiteral("SEQ_LANCAMENTO")},
                               .procedimento = QStringLiteral("STORED_IAE_MOVIMENTOCOMISSAO_LANCAMENTO_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_SIG_AGENTE"), QStringLiteral("@RET_SEQ_LANCAMENTO")},
                               .pasta = QStringLiteral("ArquivosLancamentoComissao"),
                               .nivel2 = QStringLiteral("PAGOP"),
                               .nivel3 = QStringLiteral("Comissão"),
                               .nivel4 = QStringLiteral("Movimento de Comissão"),
                               .permiteAlterar = true},
                              parent)
{
    // Closing the window destroys it, so a caller must create it with new and must not use the
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* cabecalho = new QHBoxLayout;
    LblAgente = new QLabel(Painel);
    LblAgente->setObjectName(QStringLiteral("LblAgente"));
    LblSeq = new QLabel(Painel);
    LblSeq->setObjectName(QStringLiteral("LblSeq"));
    cabecalho->addWidget(new QLabel(QStringLiteral("Agente"), Painel));
    cabecalho->addWidget(LblAgente);
    cabecalho->addSpacing(20);
    cabecalho->addWidget(new QLabel(QStringLiteral("SEQ"), Painel));
    cabecalho->addWidget(LblSeq);
    cabecalho->addStretch(1);
    // The header goes above the inherited contents, at position 0. This relies on the panel having
    // a box layout; with another kind the cast gives null and the insertion is skipped.
    if (auto* layout = qobject_cast<QBoxLayout*>(Painel->layout()))
        layout->insertLayout(0, cabecalho);
}

void TFCadMovimentoComissaoLancamentoArquivos::AbreArquivos(const QString& agente, int sequencia)
{
    const QString sigla = agente.trimmed().toUpper();
    LblAgente->setText(sigla);
    LblSeq->setText(QString::number(sequencia));
    // The values follow the order of .chaves in the constructor: agent, then sequence. For " abc "
    // and 7 the keys are "ABC" and 7, the same values the header shows.
    CarregaArquivos({sigla, sequencia});
}
