-- The history codes that occurrence records and the AWB liquidation write into the cargo history of
-- their documents.
insert into dbo.ocorrencia (cod_ocorrencia, descricao) values
  (27, 'OCORRÊNCIA REGISTRADA'),
  (28, 'OCORRÊNCIA ALTERADA'),
  (29, 'OCORRÊNCIA RESOLVIDA'),
  (41, 'CARGA RETIRADA NA CIA AÉREA')
on conflict (cod_ocorrencia) do nothing;
