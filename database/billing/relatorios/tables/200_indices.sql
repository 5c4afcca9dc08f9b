-- The billing reports reach an invoice's NDs, and the NDs of an invoice number range, through it.
create index nota_despacho_fatura on dbo.nota_despacho (ext_cod_fatura, cod_grupoempresa_fat) where ext_cod_fatura is not null;
