-- The history codes that occurrence records write into the cargo history of their document.
insert into dbo.ocorrencia (cod_ocorrencia, descricao) values
  (27, 'OCORRÊNCIA REGISTRADA'),
  (28, 'OCORRÊNCIA ALTERADA'),
  (29, 'OCORRÊNCIA RESOLVIDA')
on conflict (cod_ocorrencia) do nothing;
