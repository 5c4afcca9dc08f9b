#pragma once

// The print command of a waybill, without widgets: the checks of its mode, the waybill's transit
// status, the volume labels, the carrier's form (a report or the airline's spreadsheet minute)
// and the road manifest with its MDF-e. The screen TFCadAWB keeps the print panel and copies its
// state into `Painel` before the command; what needs the user or a device goes through `Tela`.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "airwaybills/modelo/UEtiquetasAWB.h"
#include "airwaybills/modelo/UMinutaAWB.h"
#include "platform/report/UPortaImpressao.h"

class TAWB;

// The print panel as the command reads it.
struct PainelImpressaoAWB {
    bool modoManifesto = false;  // the caption of CbAwb is "&Manifesto"
    bool awb = true;             // CbAwb
    bool etiquetas = true;       // CbEtiqueta
    bool selecao = true;         // CbSelecao
    bool wzt = false;            // chkbxWZT
    bool visualizar = false;     // cbView
    bool mdfe = false;           // ckMDFe
    QString nrIni, nrFim;        // EdtNrIni, EdtNrFim
    LinguagemEtiquetaAWB linguagem = LinguagemEtiquetaAWB::DPL;  // RgConfig
    QString porta, altura;       // EdtPorta, EdtAltura
    // The road manifest's edits, as typed.
    QString freteOrigem, freteDestino, cpfMotorista, placa, cartaoPedagio, valorPedagio;
};

// A report the command prints: its file, formulas ("name=value"), parameters, output and copies.
struct PedidoRelatorioAWB {
    QString arquivo;
    QStringList formulas;
    QList<std::pair<QString, QVariant>> parametros;
    bool visualizar = false;
    bool paisagem = false;
    bool dialogoImpressora = false;
    int copias = 1;
};

enum class FocoImpressaoAWB { NrIni, NrFim };

struct TelaImpressaoAWB {
    QString pasta;  // the working folder
    // The edit that takes the focus after a refused range (its text selected).
    std::function<void(FocoImpressaoAWB)> foco;
    // The panel closes (as its "X" does).
    std::function<void()> fechaPainel;
    std::function<void(bool espera)> cursorEspera;
    // Makes sure a report file is present (the clerk is told when it cannot be had).
    std::function<bool(const QString& arquivo)> baixaRelatorio;
    std::function<void(const PedidoRelatorioAWB& pedido)> imprimeRelatorio;
    // Where the labels go; without a hook, the port writer.
    std::function<ResultadoImpressao(const QString& porta, const QByteArray& bytes)> escrevePorta;
    // The spreadsheet minute's download and opener (its folder is `pasta`).
    AmbienteMinutaAWB minuta;
    // A fresh web session of the logged user.
    std::function<QString()> sessaoWeb;
    // The MDF-e of the waybill's road leg.
    std::function<void()> geraMDFe;
    std::function<void()> reabreCancelamento;  // the waybill's cancellation query after an MDF-e
};

class TImpressaoAWB {
public:
    explicit TImpressaoAWB(TAWB& awb);

    PainelImpressaoAWB Painel;
    TelaImpressaoAWB Tela;
    // The form file the command chose (working folder and name).
    QString FormularioAWB;

    // The whole command (the panel's print button); false when a check stopped it.
    bool Imprimir1Click();
    // The labels of volumes `primeiro` to `ultimo` (texts as typed) to the panel's port; false
    // when nothing is to be printed (no last volume and no volume count) or the port failed.
    bool ImprimeEtiquetasAWB(const QString& transportadora, const QString& primeiro, const QString& ultimo);
    // Prints the waybill on the form the command chose.
    void ImprimeFormularioAWB();
    // The label data of the waybill on screen.
    DadosEtiquetaAWB DadosEtiquetas() const;

    static const QString kManifestoRodoviario;  // "Manifesto_Rodoviario_Proc.rpt"

private:
    void mensagem(const QString& texto, int icone);
    bool pergunta(const QString& texto);
    bool confereManifesto();
    bool confereFaixa();
    bool gravaSeAlterado();
    void fechaPainel();
    void imprimeManifestoRodoviario(int copias);
    bool formularioDaCompanhia();
    QString transito();
    bool comando();

    TAWB& m_awb;
    bool m_emTransito = false;  // the command put the waybill in transit
};
