-- Record procedure of the box codes: inserts ("I"), changes ("A", the sigla stays) or deletes
-- ("E") a box and gives back its group and its whole sigla. A sigla is used once per group.
create function dbo.stored_iae_codcubagem(
  tipo varchar(1), id_caixa integer, sig_grupocliente varchar(3), cod_cnpj_cpf varchar(14), sigla varchar(10),
  descricao varchar(20), comprim integer, altura integer, largura integer, peso_aereo numeric, peso_rodov numeric,
  inout retornasiggrupo varchar(3), inout retornasig varchar(10))
language plpgsql as $$
declare
  grupo varchar := upper(btrim(coalesce(stored_iae_codcubagem.sig_grupocliente, '')));
  caixa varchar := upper(btrim(coalesce(stored_iae_codcubagem.sigla, '')));
  expedidor varchar := nullif(btrim(coalesce(stored_iae_codcubagem.cod_cnpj_cpf, '')), '');
  atual record;
begin
  if tipo in ('A', 'E') then
    select c.sig_grupocliente, c.sigla into atual from dbo.codcubagem c
     where c.id_caixa = stored_iae_codcubagem.id_caixa;
    if not found then
      raise exception 'Código de Cubagem não cadastrado.';
    end if;
    retornasiggrupo := atual.sig_grupocliente;
    retornasig := atual.sigla;
  end if;
  if tipo = 'E' then
    delete from dbo.codcubagem c where c.id_caixa = stored_iae_codcubagem.id_caixa;
    return;
  elsif tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if expedidor is not null and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = expedidor) then
    raise exception 'Cliente % não cadastrado.', expedidor;
  end if;
  if tipo = 'A' then
    update dbo.codcubagem c
       set descricao = upper(btrim(stored_iae_codcubagem.descricao)), cod_cnpj_cpf = expedidor,
           comprim = coalesce(stored_iae_codcubagem.comprim, 0), altura = coalesce(stored_iae_codcubagem.altura, 0),
           largura = coalesce(stored_iae_codcubagem.largura, 0),
           peso_aereo = coalesce(stored_iae_codcubagem.peso_aereo, 0),
           peso_rodov = coalesce(stored_iae_codcubagem.peso_rodov, 0)
     where c.id_caixa = stored_iae_codcubagem.id_caixa;
    return;
  end if;
  if grupo = '' or caixa = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.grupocliente g where g.sigla = grupo) then
    raise exception 'Grupo de Cliente % não cadastrado.', grupo;
  end if;
  if exists (select 1 from dbo.codcubagem c where c.sig_grupocliente = grupo and upper(c.sigla) = caixa) then
    raise exception 'Sigla % já cadastrada neste Grupo de Cliente.', caixa;
  end if;
  insert into dbo.codcubagem (sig_grupocliente, sigla, descricao, cod_cnpj_cpf, comprim, altura, largura,
                              peso_aereo, peso_rodov)
  values (grupo, caixa, upper(btrim(stored_iae_codcubagem.descricao)), expedidor,
          coalesce(stored_iae_codcubagem.comprim, 0), coalesce(stored_iae_codcubagem.altura, 0),
          coalesce(stored_iae_codcubagem.largura, 0), coalesce(stored_iae_codcubagem.peso_aereo, 0),
          coalesce(stored_iae_codcubagem.peso_rodov, 0));
  retornasiggrupo := grupo;
  retornasig := caixa;
end $$;
