/*
 * Shows a panel with two ticks for each money column of a tariff table, and hands the caller a
 * vector that ties column names to those tick boxes. The dataset only supplies the starting values
 * and is closed once the panels exist, so the current ticks must be read from the boxes. Each
 * CarregaTaxas deletes the panels of the one before, so check box pointers taken from an earlier
 * load must not be kept.
 */
#include "tariffs/UFrmAtualizaTarifaTaxas.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "platform/db/Dataset.h"

TFrmAtualizaTarifaTaxas::TFrmAtualizaTarifaTaxas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAtualizaTarifaTaxas"));
    // Only the parameter is put in upper case, so a table name may be given in any case, but the
    // view has to hold it in capitals.
    QryColunas = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                       QStringLiteral("select nomeobjeto, comentario, coluna, tipo, true as sel, "
                                                      "true as aplica_quando_zerado "
                                                      "from dbo.view_objetos_colunas_comentarios "
                                                      "where nomeobjeto = upper(:tbl) and tipo like '%money' order by ordem"),
                                       this);
    QryColunas->setObjectName(QStringLiteral("QryColunas"));
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("DBCtrlGrid1"));
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget(rolagem);
    m_linhas = new QVBoxLayout(conteudo);
    m_linhas->setContentsMargins(2, 2, 2, 2);
    // The stretch keeps a few panels together at the top and must stay the last item, since
    // CarregaTaxas inserts just before it.
    m_linhas->addStretch(1);
    rolagem->setWidget(conteudo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rolagem);
}

const std::vector<TFrmAtualizaTarifaTaxas::Taxa>& TFrmAtualizaTarifaTaxas::CarregaTaxas(const QString& tabela)
{
    // The parent of the tick box is its panel, so this one delete also takes the caption and both
    // boxes and frees the place in the layout.
    for (const Taxa& taxa : m_taxas)
        delete taxa.sel->parentWidget();
    // Cleared before the query runs, so that a failure there leaves an empty vector and not
    // pointers to deleted boxes.
    m_taxas.clear();
    // A local buffer of the columns, never written back: the ticks live in the panels below.
    QryColunas->close();
    QryColunas->setParamValues({tabela});
    QryColunas->open();
    auto* colunas = QryColunas;
    for (colunas->first(); !colunas->eof(); colunas->next()) {
        const int linha = int(m_taxas.size());
        auto* painel = new QFrame(m_linhas->parentWidget());
        painel->setFrameShape(QFrame::StyledPanel);
        // A column without a comment is captioned by its own name, and Taxa.comentario receives
        // that same text.
        auto* comentario = new QLineEdit((colunas->fieldByName(QStringLiteral("COMENTARIO")).asString().isEmpty() ? colunas->fieldByName(QStringLiteral("COLUNA")).asString() : colunas->fieldByName(QStringLiteral("COMENTARIO")).asString()), painel);
        comentario->setObjectName(QStringLiteral("DBEdit1_%1").arg(linha));
        comentario->setReadOnly(true);
        auto* sel = new QCheckBox(QStringLiteral("Aplicar Reajuste"), painel);
        sel->setObjectName(QStringLiteral("DBCheckBox1_%1").arg(linha));
        sel->setChecked(colunas->fieldByName(QStringLiteral("SEL")).asBoolean());
        auto* zero = new QCheckBox(QStringLiteral("Aplicar Quando Zero"), painel);
        zero->setObjectName(QStringLiteral("DBCheckBox2_%1").arg(linha));
        zero->setChecked(colunas->fieldByName(QStringLiteral("APLICA_QUANDO_ZERADO")).asBoolean());
        auto* linhaLayout = new QHBoxLayout(painel);
        linhaLayout->setContentsMargins(4, 2, 4, 2);
        linhaLayout->addWidget(new QLabel(QStringLiteral("Taxa"), painel));
        linhaLayout->addWidget(comentario, 1);
        linhaLayout->addWidget(sel);
        linhaLayout->addWidget(zero);
        // With two panels and the stretch the count is 3, so the third panel goes in at position 2
        // and the order of the query is kept.
        m_linhas->insertWidget(m_linhas->count() - 1, painel);
        m_taxas.push_back({colunas->fieldByName(QStringLiteral("COLUNA")).asString(), comentario->text(), sel, zero});
    }
    QryColunas->close();
    return m_taxas;
}
