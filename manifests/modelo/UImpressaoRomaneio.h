#pragma once

// "&Imprimir" of a load manifest, without widgets: the check before any print, the delivery
// labels, the options of "Opções para impressão de ROL" run in their order (route page, MDF-e,
// receipt of pick-ups and returns, pre-manifest, air cargo list, the manifest itself), the
// database-wide print flag around the manifest print and the blank manual sheet. The options
// dialog TFImpressaoROL and the manifest screen drive it; what needs the user goes through the
// manifest's hooks (TRomaneio::Tela) and the hooks below.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class TRomaneio;

// What the options dialog offers.
struct OpcoesImpressaoRol {
    bool separarDocumentos = false;  // "Imprimir tipos de documentos separados"
    int ordenacao = 0;               // "Ordenação": 0 deadline and client, 1 kind and number
    bool recebimento = false;        // "Recebimento de Coleta / Devolução"
    bool relacaoCargas = false;      // "Relação de Cargas"
    bool mdfe = false;               // "MDF-e"
    bool roteiro = false;            // "Roteiro"
};

// One report run: the report and its parameter values in the report's order.
struct PedidoImpressaoRol {
    QString relatorio;
    QVariantList parametros;
};

// What the options dialog does once its "Imprimir" ran.
enum class FimImpressaoRol { FicaAberto, Fecha };

struct TelaImpressaoRol {
    // The dialog steps aside before a report's preview. Without a hook nothing happens.
    std::function<void()> minimiza;
    // The manifest's MDF-e (group, number). Without a hook the clerk is told it is not available.
    std::function<void(int grupo, int numero)> geraMdfe;
    // The delivery-label dialog over the session table just filled. Without a hook no dialog
    // opens: a hidden print only fills the table.
    std::function<void()> etiquetas;
    // The options dialog of this manifest, modal. Without a hook no option is chosen and
    // nothing is printed.
    std::function<void()> opcoes;
    // The manifest screen's "&Novo" enabled again once the manifest went to print.
    std::function<void()> liberaNovo;
    // One second of waiting for the print flag with the windows painted. Without a hook the
    // thread sleeps for that second.
    std::function<void()> aguarda;
};

class TImpressaoRomaneio {
public:
    explicit TImpressaoRomaneio(TRomaneio& romaneio) : m_romaneio(romaneio) {}

    TelaImpressaoRol Tela;
    // The reports run, in order (what each print sent to the report engine).
    QList<PedidoImpressaoRol> Pedidos;
    // Set by a pre-manifest whose loading check had something to say: the full manifest is then
    // printed without its own loading check, and the dialog closes.
    bool ImpressaoSubstituta = false;

    // The manifest screen's "&Imprimir": the labels ("Etiq" ticked) or the options dialog,
    // then the manual sheet when "Adic." is ticked.
    void Imprimir(bool etiquetas, bool adicional);
    // The options dialog's "Imprimir".
    FimImpressaoRol ImprimirOpcoes(const OpcoesImpressaoRol& opcoes);
    // The manifest report (one run, or one per document kind); false when nothing was printed.
    bool ImprimeROL(const OpcoesImpressaoRol& opcoes);
    // The manifest print under the database-wide print flag: waits while another workstation
    // holds it, takes it, prints, and frees it whatever happened.
    bool ImprimeROLComControle(const OpcoesImpressaoRol& opcoes);
    // The blank manual manifest sheet, fetched from the web server's report folder and handed
    // to the desktop's print action; nothing is said when it cannot be had.
    void ImprimeROLManual();
    // Fills the label session table and opens the label dialog.
    void ImprimeEtiquetasGEDRomaneio();

    // The print flag: taken (true) or held by another workstation (false); freed.
    bool TomaControle();
    void LiberaControle();

private:
    int grupo() const;
    int numero() const;
    QString verificaCarregamento();
    void executa(const QString& relatorio, const QVariantList& parametros);

    TRomaneio& m_romaneio;
};
