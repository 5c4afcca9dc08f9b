-- Record procedure of the client classifications: inserts ("I"), renames ("A") or deletes ("E")
-- a classification and gives back its code (given by the table on insert).
create function dbo.stored_iae_cliente_classificacao(
  tipo varchar(1), id_cliente_classificacao integer, ds_classificacao varchar(255),
  inout ret_id_cliente_classificacao integer)
language plpgsql as $$
declare
  descricao varchar := upper(btrim(coalesce(stored_iae_cliente_classificacao.ds_classificacao, '')));
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.cliente c where c.id_cliente_classificacao = stored_iae_cliente_classificacao.id_cliente_classificacao) then
      raise exception 'Classificação em uso por clientes: não pode ser excluída.';
    end if;
    delete from dbo.cliente_classificacao c
     where c.id_cliente_classificacao = stored_iae_cliente_classificacao.id_cliente_classificacao;
    if not found then
      raise exception 'Classificação não cadastrada.';
    end if;
    ret_id_cliente_classificacao := stored_iae_cliente_classificacao.id_cliente_classificacao;
    return;
  end if;
  if descricao = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    insert into dbo.cliente_classificacao (ds_classificacao) values (descricao)
    returning cliente_classificacao.id_cliente_classificacao into ret_id_cliente_classificacao;
  elsif tipo = 'A' then
    update dbo.cliente_classificacao c set ds_classificacao = descricao
     where c.id_cliente_classificacao = stored_iae_cliente_classificacao.id_cliente_classificacao;
    if not found then
      raise exception 'Classificação não cadastrada.';
    end if;
    ret_id_cliente_classificacao := stored_iae_cliente_classificacao.id_cliente_classificacao;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- Record procedure of the paying CNPJs of a classification: adds ("I") or removes ("E") one; a
-- CNPJ pays once in a classification. Payers are never changed in place.
create function dbo.stored_iae_cliente_classificacao_cnpj(
  tipo varchar(1), id_cliente_classificacao_cnpj integer, cd_cnpj_cpf_pagador varchar(14),
  id_cliente_classificacao integer, inout ret_id_cliente_classificacao_cnpj integer)
language plpgsql as $$
declare
  pagador varchar := btrim(coalesce(stored_iae_cliente_classificacao_cnpj.cd_cnpj_cpf_pagador, ''));
begin
  if tipo = 'E' then
    delete from dbo.cliente_classificacao_cnpj p
     where p.id_cliente_classificacao_cnpj = stored_iae_cliente_classificacao_cnpj.id_cliente_classificacao_cnpj;
    if not found then
      raise exception 'CNPJ Pagador não cadastrado.';
    end if;
    ret_id_cliente_classificacao_cnpj := stored_iae_cliente_classificacao_cnpj.id_cliente_classificacao_cnpj;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if pagador = '' or stored_iae_cliente_classificacao_cnpj.id_cliente_classificacao is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = pagador) then
    raise exception 'Cliente % não cadastrado.', pagador;
  end if;
  if exists (select 1 from dbo.cliente_classificacao_cnpj p
              where p.id_cliente_classificacao = stored_iae_cliente_classificacao_cnpj.id_cliente_classificacao
                and p.cd_cnpj_cpf_pagador = pagador) then
    raise exception 'CNPJ Pagador já cadastrado nesta Classificação.';
  end if;
  insert into dbo.cliente_classificacao_cnpj (cd_cnpj_cpf_pagador, id_cliente_classificacao)
  values (pagador, stored_iae_cliente_classificacao_cnpj.id_cliente_classificacao)
  returning cliente_classificacao_cnpj.id_cliente_classificacao_cnpj into ret_id_cliente_classificacao_cnpj;
end $$;

-- Record procedure of a payer's extra fees by weight range: adds ("I", numbered after the
-- payer's last range) or removes ("E") one. A range must not overlap another of the payer.
create function dbo.stored_iae_cliente_classificacao_cnpj_taxa_extra(
  tipo varchar(1), id_cliente_classificacao_cnpj integer, id_seq integer, peso_ini numeric,
  peso_fim numeric, vl_taxa_extra numeric)
returns void
language plpgsql as $$
declare
  pagador integer := stored_iae_cliente_classificacao_cnpj_taxa_extra.id_cliente_classificacao_cnpj;
begin
  if tipo = 'E' then
    delete from dbo.cliente_classificacao_cnpj_taxa_extra t
     where t.id_cliente_classificacao_cnpj = pagador
       and t.id_seq = stored_iae_cliente_classificacao_cnpj_taxa_extra.id_seq;
    if not found then
      raise exception 'Taxa Extra não cadastrada.';
    end if;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if pagador is null or peso_ini is null or peso_fim is null or vl_taxa_extra is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if peso_ini < 0 or peso_fim < peso_ini then
    raise exception 'Peso Final deve ser maior ou igual ao Peso Inicio.';
  end if;
  -- One payer's rows are numbered and checked one at a time.
  perform 1 from dbo.cliente_classificacao_cnpj p where p.id_cliente_classificacao_cnpj = pagador for update;
  if not found then
    raise exception 'CNPJ Pagador não cadastrado.';
  end if;
  if exists (select 1 from dbo.cliente_classificacao_cnpj_taxa_extra t
              where t.id_cliente_classificacao_cnpj = pagador
                and t.peso_ini <= stored_iae_cliente_classificacao_cnpj_taxa_extra.peso_fim
                and t.peso_fim >= stored_iae_cliente_classificacao_cnpj_taxa_extra.peso_ini) then
    raise exception 'Faixa de peso sobreposta a outra já cadastrada para este Pagador.';
  end if;
  insert into dbo.cliente_classificacao_cnpj_taxa_extra (id_cliente_classificacao_cnpj, id_seq, peso_ini,
                                                         peso_fim, vl_taxa_extra)
  select pagador, coalesce(max(t.id_seq), 0) + 1, stored_iae_cliente_classificacao_cnpj_taxa_extra.peso_ini,
         stored_iae_cliente_classificacao_cnpj_taxa_extra.peso_fim, stored_iae_cliente_classificacao_cnpj_taxa_extra.vl_taxa_extra
    from dbo.cliente_classificacao_cnpj_taxa_extra t
   where t.id_cliente_classificacao_cnpj = pagador;
end $$;
