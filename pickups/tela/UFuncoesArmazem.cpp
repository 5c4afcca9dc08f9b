/*
 * Helpers for lists with a mark column and for building the screens around them. The two marking
 * functions write through the dataset's current record and so move it; the others create widgets
 * owned by the given parent or hook a row style into a grid.
 */
#include "pickups/tela/UFuncoesArmazem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;

void AlternaMarcaLinha(Dataset& lista, const QString& campo, int linha)
{
    if (!lista.isActive() || linha < 0 || linha >= lista.recordCount())
        return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The cursor has to be there
    // before the field is read and written.
    lista.setRecNo(linha + 1);
    auto& marca = lista.fieldByName(campo);
    marca.setValue(!marca.asBoolean());
    lista.post();
}

void MarcaTodasLinhas(Dataset& lista, const QString& campo, bool marca)
{
    if (!lista.isActive())
        return;
    // Each row is posted before the cursor moves on, and the list is left at its first row. An
    // empty list skips the loop.
    for (lista.first(); !lista.eof(); lista.next()) {
        lista.fieldByName(campo).setValue(marca);
        lista.post();
    }
    lista.first();
}

QLineEdit* campoArmazem(QWidget* pai, const char* nome, int largura, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // A width of 0 leaves the size to the layout.
    if (largura)
        e->setFixedWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

QPushButton* botaoArmazem(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QComboBox* SiglasEmissoras(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    QueryPtr q = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa where permite_emissao order by sigla"));
    for (q->first(); !q->eof(); q->next())
        c->addItem(q->field(0).asString());
    // Qt selects the first item added to an empty box; -1 undoes that, so the user has to choose.
    c->setCurrentIndex(-1);
    return c;
}

void DestacaInvalidadas(korv::ui::DBGrid* grade, Dataset* lista)
{
    // The lambda keeps the bare pointer, so the list must live as long as the grid draws with this
    // style. findField is used because the column may be absent; the row is then drawn plain.
    grade->datasetModel()->rowStyle = [lista](int linha) {
        korv::ui::DatasetModel::RowStyle estilo;
        const auto* campo = lista->findField(QStringLiteral("STATUS_CONFERÊNCIA"));
        if (lista->isActive() && campo && lista->valueAt(linha, campo->index()).toString() == QStringLiteral("INVALIDADA"))
            estilo = {true, Qt::red};
        return estilo;
    };
}


