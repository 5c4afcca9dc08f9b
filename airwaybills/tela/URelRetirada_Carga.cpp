/*
 * Gathers the carrier, the waybill and the papers of the person collecting the cargo, and turns
 * them into a letter. The carrier's name has no box of its own: the lookup or the exit check of
 * the carrier code fills NomeTransportadora, and LinhasCarta reads it from there. Printing checks
 * the required fields, obtains a web session, stores the lines under it and then opens the page
 * that names this session, so the order of these steps matters.
 */
#include "airwaybills/tela/URelRetirada_Carga.h"

#include <QScopeGuard>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

TFRelRetirada_Carga::TFRelRetirada_Carga(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelRetirada_Carga"), QStringLiteral("//"))
{
    // The standard exit check is off (false) because ConfereTransportadoraCarta, attached below,
    // tests the code and fetches the name as well. A lookup delivers the name in the second
    // register, cut here to 25 characters.
    Edt_Transportadora = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("Edt_Transportadora"),
                                    QStringLiteral("SB_PesqTransp"), QStringLiteral("Transportadora"), 3, false,
                                    [this] { NomeTransportadora = RetornoPesquisa2.left(25); });
    AoSair(Edt_Transportadora, this, [this] { ConfereTransportadoraCarta(Edt_Transportadora, NomeTransportadora); });
    Edt_Aeroporto = criaTexto(QStringLiteral("Edt_Aeroporto"), QStringLiteral("Aeroporto"));
    Edt_Aeroporto->setText(kAeroportoPadrao);
    Edt_AWB = criaTexto(QStringLiteral("Edt_AWB"), QStringLiteral("AWB"));
    Edt_Nome = criaTexto(QStringLiteral("Edt_Nome"), QStringLiteral("Nome"));
    Edt_RG = criaTexto(QStringLiteral("Edt_RG"), QStringLiteral("RG"));
    Edt_cic_cpf = criaTexto(QStringLiteral("Edt_cic_cpf"), QStringLiteral("CIC / CPF"));
    const auto lista = [this](const QString& nome, const QString& rotulo) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(nome);
        adiciona(rotulo, combo);
        return combo;
    };
    Edt_Origem = lista(QStringLiteral("Edt_Origem"), QStringLiteral("Origem"));
    Edt_Destino = lista(QStringLiteral("Edt_Destino"), QStringLiteral("Destino"));
    korv::db::Dataset siglas(FDMDataBase->ADODatabase, QStringLiteral("SELECT SIGLA FROM SIGLAAEREA ORDER BY SIGLA"));
    siglas.open();
    for (; !siglas.eof(); siglas.next()) {
        Edt_Origem->addItem(siglas.field(0).asString());
        Edt_Destino->addItem(siglas.field(0).asString());
    }
    // Qt selects the first item when an empty combo is filled. Taking the selection away shows
    // both boxes blank, and an untouched one yields "ORIGEM=" or "DESTINO=" with nothing after it.
    Edt_Origem->setCurrentIndex(-1);
    Edt_Destino->setCurrentIndex(-1);
    // The captions are found by the fields' object names, so this has to follow their creation.
    // ImprimirClick tests the same five fields; keep the two lists alike.
    marcaObrigatorios({Edt_Transportadora, Edt_AWB, Edt_Nome, Edt_RG, Edt_cic_cpf});
    criaBotoes();
}

QStringList TFRelRetirada_Carga::LinhasCarta() const
{
    return {QStringLiteral("COMPANHIA=") + NomeTransportadora,
            QStringLiteral("AEROPORTO=") + Edt_Aeroporto->text().trimmed(),
            QStringLiteral("CONHECIMENTO=") + Edt_AWB->text().trimmed(),
            QStringLiteral("NOME=") + Edt_Nome->text().trimmed(),
            QStringLiteral("RG=") + Edt_RG->text().trimmed(),
            QStringLiteral("cic_cpf=") + Edt_cic_cpf->text().trimmed(),
            QStringLiteral("ORIGEM=") + Edt_Origem->currentText(),
            QStringLiteral("DESTINO=") + Edt_Destino->currentText(),
            QStringLiteral("SIGLA=") + Edt_Transportadora->text().trimmed()};
}

QString TFRelRetirada_Carga::EnderecoCarta(const QString& sessao)
{
    return ServidorWebFabricante() + QStringLiteral("zoveveva/?session=") + CodificaUrl(sessao) +
           QStringLiteral("&rpt=Carta_RetiradaCarga&filetype=PDF");
}

void TFRelRetirada_Carga::ImprimirClick()
{
    for (QLineEdit* campo : {Edt_Transportadora, Edt_AWB, Edt_Nome, Edt_RG, Edt_cic_cpf}) {
        if (campo->text().trimmed().isEmpty()) {
            avisoObrigatorio(Edt_Transportadora);
            return;
        }
    }
    korv::ui::BusyCursor ampulheta;
    // Runs on both exits below, session refused or page opened, and restores the default airport.
    // A form refused for a missing field returns earlier and keeps the airport typed.
    const auto volta = qScopeGuard([this] {
        Edt_Aeroporto->setText(kAeroportoPadrao);
        Edt_Transportadora->setFocus();
    });
    const QString sessao = SessaoWebUsuario();
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("A sessão web não pôde ser aberta."), MB_OK | MB_ICONERROR);
        return;
    }
    // Must precede the page: the address holds none of these values, just the session they are
    // stored under.
    GuardaLinhasSessao(sessao, LinhasCarta());
    AbrePaginaWeb(windowTitle(), EnderecoCarta(sessao));
}
