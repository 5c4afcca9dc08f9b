/*
 * Applies a new issue date to the marked air documents, or undoes their conversion, on top of the
 * shared range dialog. AplicarClick() works in two passes: it first walks the grid and collects
 * the marked rows with their positions, then sends them all to AplicaLinhasFaixa() and uses the
 * positions to bring each result back to its row. The results are taken to be in the order of the
 * rows sent.
 */
#include "documents/telas/UCadHouse.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"

TFCadHouse::TFCadHouse(QWidget* parent) : TCadFaixaDocumentos(parent, true)
{
    setObjectName(QStringLiteral("FCadHouse"));
    setWindowTitle(QStringLiteral("Alteração de CTA"));
    // The dialog deletes itself when closed, so it has to be created with new and its pointer must
    // not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    ckDesconverter = new QCheckBox(QStringLiteral("Desconverter"), this);
    ckDesconverter->setObjectName(QStringLiteral("ckDesconverter"));
    // Index 1 puts the check box between the grid and the button bar laid out by the base class.
    m_layout->insertWidget(1, ckDesconverter);
    DBGrid1->setRowSelect(true);
    // Undoing a conversion needs no new date, so the check box has to enable Aplicar too; the base
    // class does that for a date change alone.
    AoClicar(ckDesconverter, this, [this] { Aplicar->setEnabled(true); });
    connect(DBGrid1, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { DBGrid1DblClick(); }); });
}

void TFCadHouse::DBGrid1DblClick()
{
    if (Qry->isEmpty())
        return;
    korv::db::Field& sel = Qry->fieldByName(QStringLiteral("sel"));
    // Anything other than "S", an empty mark included, becomes "S".
    const QString nova = sel.asString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
    Qry->edit();
    sel.setValue(nova);
    Qry->post();
}

void TFCadHouse::AplicarClick()
{
    const bool desconverte = ckDesconverter->isChecked();
    const QString dataHora = DataHoraFimDoDia(DateTimePicker1->date());
    QList<LinhaFaixa> linhas;
    QList<int> posicoes;
    int linha = 0;
    // linha advances in the loop header, so rows skipped by continue are counted as well. With
    // marks S, N, S the positions kept are 0 and 2.
    for (Qry->first(); !Qry->eof(); Qry->next(), ++linha) {
        if (Qry->fieldByName(QStringLiteral("sel")).asString() != QLatin1String("S"))
            continue;
        // A cancelled document is reported and left out; the others are still processed.
        if (Qry->fieldByName(QStringLiteral("status")).asString() == QLatin1String("C")) {
            MensagemSistema(this, QStringLiteral("Documento Cancelado! Não é possível alterá-lo."), MB_ICONERROR);
            continue;
        }
        const QDateTime emissao = Qry->fieldByName(QStringLiteral("datadeemissao")).asDateTime();
        // Undoing sends number 0, type "G" and the row's own issue date; otherwise the row's house
        // number goes with type "A" and the picked day.
        linhas.append({.empresa = Qry->fieldByName(QStringLiteral("empresa")).asInteger(),
                       .grupoDoc = Qry->fieldByName(QStringLiteral("grupoempresa_doc")).asInteger(),
                       .numero = desconverte ? 0 : Qry->fieldByName(QStringLiteral("house")).asString().toInt(),
                       .nd = Qry->fieldByName(QStringLiteral("nd")).asInteger(),
                       .serie = Qry->fieldByName(QStringLiteral("serie")).asString(),
                       .tipo = desconverte ? QStringLiteral("G") : QStringLiteral("A"),
                       .dataHora = desconverte ? emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : dataHora});
        posicoes.append(linha);
    }
    const QList<ResultadoLinhaFaixa> resultados = AplicaLinhasFaixa(*FDMDataBase->ADODatabase, true, linhas);
    for (int i = 0; i < resultados.size(); ++i) {
        // One row's error is shown and the loop goes on, so a failure does not hide the results of
        // the remaining rows. A row that failed or did not answer "SIM" keeps its mark and can be
        // applied again.
        if (!resultados[i].erro.isEmpty()) {
            MensagemSistema(this, resultados[i].erro, MB_ICONERROR);
            continue;
        }
        if (resultados[i].retorno != QLatin1String("SIM"))
            continue;
        // Record numbers start at 1 and positions at 0, so position 2 is record 3.
        Qry->setRecNo(posicoes[i] + 1);
        if (desconverte) {
            Qry->edit();
            Qry->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("N"));
            // The grid now shows the row as cancelled, so marking it again in this dialog leads to
            // the refusal above.
            Qry->fieldByName(QStringLiteral("status")).setValue(QStringLiteral("C"));
            Qry->post();
        } else {
            marcaAlterada();
        }
    }
    Qry->first();
}
