-- The occurrence export of a shipper: the settings of the export's patterns.

insert into dbo.edi_parametro (chave, descricao) values
  ('OCOREN_CNPJ_FTP', 'OCOREN: CNPJ do cliente cujo arquivo padrão pode ir para o FTP dele'),
  ('OCOREN_RAIZ_SCOPUS', 'OCOREN: raiz de CNPJ (8 dígitos) do cliente Scopus'),
  ('OCOREN_RAIZ_DUPONT', 'OCOREN: raiz de CNPJ (8 dígitos) do cliente Dupont'),
  ('OCOREN_CNPJ_TOYOTA', 'OCOREN: CNPJ do cliente Toyota');

-- A shipper's notes by its root: nota_despacho_remetente_emissao (dbo.cnpj_da_raiz).
