-- Company groups offered at login.
insert into dbo.grupoempresa (cod_grupoempresa, descricao) values
  (1, 'São Paulo'),
  (2, 'Belo Horizonte'),
  (3, 'Rio de Janeiro');
