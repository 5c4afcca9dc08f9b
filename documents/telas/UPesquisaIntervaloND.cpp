/*
 * Lists the ND number ranges stored in nota_despacho_intervalo, or just those containing a given
 * number, and hands the chosen one back in RetornoPesquisa1 and RetornoPesquisa2. The constructor
 * restores the last number typed and searches at once, so the list is ready when the dialog
 * appears. OK and a double click both end in BitBtn1Click, and closing passes through done, which
 * remembers the number.
 */
#include "documents/telas/UPesquisaIntervaloND.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {

const QString kSecaoIntervalo = QStringLiteral("Intervalo de ND's");

}  // namespace

TFPesquisaIntervaloND::TFPesquisaIntervaloND(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FPesquisaIntervaloND"));
    setWindowTitle(QStringLiteral("Intervalo de ND's"));
    auto* g = new QGridLayout(this);
    EdtND = new QLineEdit(this);
    EdtND->setObjectName(QStringLiteral("EdtND"));
    EdtND->setToolTip(QStringLiteral("Deixe em branco para exibir todos os registros"));
    Localizar = new QPushButton(QStringLiteral("Localizar"), this);
    Localizar->setObjectName(QStringLiteral("Localizar"));
    Qry = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), Qry,
                             {{QStringLiteral("ND Inicial"), QStringLiteral("ND Inicial")},
                              {QStringLiteral("ND Final"), QStringLiteral("ND Final")}});
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    g->addWidget(new QLabel(QStringLiteral("Numero ND"), this), 0, 0);
    g->addWidget(EdtND, 0, 1);
    g->addWidget(Localizar, 0, 2);
    g->addWidget(DBGrid1, 1, 0, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    g->addLayout(botoes, 2, 0, 1, 3);
    resize(360, 320);

    AoClicar(Localizar, this, [this] { LocalizarClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(BitBtn2, this, [this] { reject(); });
    DBGrid1->onDblClick = [this] { BitBtn1Click(); };
    // Must precede the search, so that the first list is already narrowed by the remembered
    // number.
    EdtND->setText(LeIni(kSecaoIntervalo, QStringLiteral("EdtND")));
    LocalizarClick();
}

void TFPesquisaIntervaloND::LocalizarClick()
{
    const QString texto = EdtND->text().trimmed();
    QString sql = QStringLiteral("select numero_nd_ini as \"ND Inicial\", numero_nd_fim as \"ND Final\" "
                                 "from dbo.nota_despacho_intervalo");
    QVariantList valores;
    if (!texto.isEmpty()) {
        bool numero = false;
        const int nd = texto.toInt(&numero);
        if (!numero) {
            // Text that is not a whole number stops here, before the query is closed, so the
            // previous list stays on screen.
            EdtND->setFocus();
            return;
        }
        // Both ends count: 150 finds the range 100 to 200 and also 150 to 150. The parameter is
        // added together with its condition, so a blank filter sends neither.
        sql += QStringLiteral(" where cast(:nd as integer) between numero_nd_ini and numero_nd_fim");
        valores << nd;
    }
    Qry->close();
    Qry->setSql(sql + QStringLiteral(" order by numero_nd_ini"));
    Qry->setParamValues(valores);
    Qry->open();
}

void TFPesquisaIntervaloND::BitBtn1Click()
{
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    // The fields are read by position, so the select must keep the initial number first and the
    // final one second. With no row the dialog is still accepted and both results are empty, which
    // the caller has to check.
    RetornoPesquisa1 = comLinha ? Qry->field(0).asString() : QString();
    RetornoPesquisa2 = comLinha ? Qry->field(1).asString() : QString();
    accept();
}

void TFPesquisaIntervaloND::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    CarregaImagensFormulario(this);
}

void TFPesquisaIntervaloND::done(int resultado)
{
    // Accepting and rejecting both reach done, so the text is saved on Cancel too, exactly as
    // typed.
    GravaIni(kSecaoIntervalo, QStringLiteral("EdtND"), EdtND->text());
    korv::ui::DialogForm::done(resultado);
}
