-- Record procedures of the carriers' road and redispatch tariffs (tables in
-- parties/tables/170_transportadora_tarifas.sql). Every change writes its row of the tariff
-- history (kind "TRD", the carrier in the group's place, the tariff code as the model) in the
-- change's own transaction, with the reason the session holds.

-- A tariff code of a carrier: "I" numbers it after the carrier's last code, "A" changes its
-- description, cubage factor and inactive flag, "E" deletes it (with its surcharges) while it has
-- no weight bands and no city pairs. Gives back the carrier and the code saved.
create function dbo.stored_iae_transportadora_tarifa(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, ds_tarifa varchar(255),
  padrao_cubagem numeric(10,2), tp_inativo boolean default false, session varchar(50) default null,
  acao_web varchar(1) default null, inout ret_sig_transportadora varchar(3) default null,
  inout ret_cod_tarifa integer default null)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_tarifa.sig_transportadora));
  codigo integer := stored_iae_transportadora_tarifa.cod_tarifa;
begin
  if tipo is null or tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo <> 'E' then
    if nullif(btrim(stored_iae_transportadora_tarifa.ds_tarifa), '') is null then
      raise exception 'Descrição da Tarifa: preenchimento obrigatório.';
    elsif stored_iae_transportadora_tarifa.padrao_cubagem < 0 then
      raise exception 'Pad. Cub.: o padrão de cubagem não pode ser negativo.';
    end if;
  end if;
  if tipo = 'I' then
    -- The carrier's row is locked so that two clerks never take the same code.
    perform 1 from dbo.transportadora t where t.sigla = transp for update;
    if not found then
      raise exception 'Transportadora não Existe.';
    end if;
    select coalesce(max(x.cod_tarifa), 0) + 1 into codigo
      from dbo.transportadora_tarifa x where x.sig_transportadora = transp;
    insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa, padrao_cubagem, tp_inativo)
    values (transp, codigo, btrim(stored_iae_transportadora_tarifa.ds_tarifa),
            stored_iae_transportadora_tarifa.padrao_cubagem, coalesce(stored_iae_transportadora_tarifa.tp_inativo, false));
  elsif tipo = 'A' then
    update dbo.transportadora_tarifa x
       set ds_tarifa = btrim(stored_iae_transportadora_tarifa.ds_tarifa),
           padrao_cubagem = stored_iae_transportadora_tarifa.padrao_cubagem,
           tp_inativo = coalesce(stored_iae_transportadora_tarifa.tp_inativo, false)
     where x.sig_transportadora = transp and x.cod_tarifa = codigo;
    if not found then
      raise exception 'Tarifa não cadastrada.';
    end if;
  else
    if exists (select 1 from dbo.transportadora_tarifa_pesos p
                where p.sig_transportadora = transp and p.cod_tarifa = codigo)
       or exists (select 1 from dbo.transportadora_cidade_tarifa c
                   where c.sig_transportadora = transp and c.cod_tarifa = codigo) then
      raise exception 'A tarifa % da transportadora % tem faixas de peso ou cidades: exclua-as antes da tarifa.',
        codigo, transp;
    end if;
    delete from dbo.transportadora_tarifa x where x.sig_transportadora = transp and x.cod_tarifa = codigo;
    if not found then
      raise exception 'Tarifa não cadastrada.';
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('TRD', tipo, transp, codigo, 'DIV', 'DIV', current_date);
  ret_sig_transportadora := transp;
  ret_cod_tarifa := codigo;
end;
$$;

-- The kinds of surcharge, filtered by what is given: an id (0: any), a part of the description
-- (empty: any) and the levels a kind must serve (null: either).
create function dbo.gettransportadora_generalidade_tipo(
  id_transportadora_gen_tipo integer default 0, ds_transpotadora_gen_tipo varchar default '',
  tp_modelo boolean default null, tp_trecho boolean default null, tp_peso boolean default null)
returns table (id_transportadora_gen_tipo integer, ds_transpotadora_gen_tipo varchar(100))
language sql stable as $$
  select t.id_transportadora_gen_tipo, t.ds_transpotadora_gen_tipo
    from dbo.transportadora_generalidade_tipo t
   where ($1 is null or $1 = 0 or t.id_transportadora_gen_tipo = $1)
     and (coalesce($2, '') = '' or dbo.normaliza(t.ds_transpotadora_gen_tipo) like '%' || dbo.normaliza($2) || '%')
     and ($3 is null or t.tp_modelo = $3)
     and ($4 is null or t.tp_trecho = $4)
     and ($5 is null or t.tp_peso = $5)
   order by t.id_transportadora_gen_tipo
$$;

-- A kind of surcharge, refused unless it serves the level named by `nivel` ('modelo', 'trecho',
-- 'peso').
create function dbo.exige_transportadora_gen_tipo(id_tipo integer, nivel text)
returns varchar
language plpgsql stable as $$
declare
  tipo dbo.transportadora_generalidade_tipo;
begin
  select * into tipo from dbo.transportadora_generalidade_tipo t where t.id_transportadora_gen_tipo = id_tipo;
  if not found then
    raise exception 'Tipo de generalidade % não cadastrado.', coalesce(id_tipo::text, '');
  elsif not (case nivel when 'modelo' then tipo.tp_modelo when 'trecho' then tipo.tp_trecho else tipo.tp_peso end) then
    raise exception 'O tipo % - % não se aplica a este nível da tarifa.', tipo.id_transportadora_gen_tipo,
      tipo.ds_transpotadora_gen_tipo;
  end if;
  return tipo.ds_transpotadora_gen_tipo;
end;
$$;

-- The tariff's surcharges: of one kind (0: every kind), of one validity (null: every validity).
create function dbo.gettransportadora_tarifa_generalidade(
  sig_transportadora varchar(3), cod_tarifa integer, id_transportadora_gen_tipo integer default 0,
  vigencia date default null)
returns table (sig_transportadora varchar(3), cod_tarifa integer, id_transportadora_gen_tipo integer,
               vl_generalidade numeric(19,4), ds_transpotadora_gen_tipo varchar(100), vigencia date)
language sql stable as $$
  select g.sig_transportadora, g.cod_tarifa, g.id_transportadora_gen_tipo, g.vl_generalidade,
         t.ds_transpotadora_gen_tipo, g.vigencia
    from dbo.transportadora_tarifa_generalidade g
    join dbo.transportadora_generalidade_tipo t on t.id_transportadora_gen_tipo = g.id_transportadora_gen_tipo
   where g.sig_transportadora = upper(btrim($1)) and g.cod_tarifa = $2
     and (coalesce($3, 0) = 0 or g.id_transportadora_gen_tipo = $3)
     and ($4 is null or g.vigencia = $4)
   order by g.vigencia desc, t.ds_transpotadora_gen_tipo
$$;

-- "I" gives the tariff a surcharge of a kind in a validity (one per kind and validity), "E"
-- removes it while it still holds the value the clerk saw.
create function dbo.stored_iae_transportadora_tarifa_generalidade(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, id_transportadora_gen_tipo integer,
  vl_generalidade numeric(19,4), vigencia date)
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_tarifa_generalidade.sig_transportadora));
  codigo integer := stored_iae_transportadora_tarifa_generalidade.cod_tarifa;
  id_tipo integer := stored_iae_transportadora_tarifa_generalidade.id_transportadora_gen_tipo;
  valor numeric(19,4) := stored_iae_transportadora_tarifa_generalidade.vl_generalidade;
  validade date := stored_iae_transportadora_tarifa_generalidade.vigencia;
  descricao varchar(100);
begin
  if tipo is null or tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  elsif validade is null then
    raise exception 'Vigência inválida!';
  end if;
  perform 1 from dbo.transportadora_tarifa x where x.sig_transportadora = transp and x.cod_tarifa = codigo for share;
  if not found then
    raise exception 'Tarifa não cadastrada.';
  end if;
  if tipo = 'I' then
    descricao := dbo.exige_transportadora_gen_tipo(id_tipo, 'modelo');
    if valor is null or valor < 0 then
      raise exception 'Valor inválido!';
    end if;
    insert into dbo.transportadora_tarifa_generalidade
      (sig_transportadora, cod_tarifa, id_transportadora_gen_tipo, vigencia, vl_generalidade)
    values (transp, codigo, id_tipo, validade, valor)
    on conflict do nothing;
    if not found then
      raise exception 'O tipo % - % já tem valor na vigência %; exclua-o antes de informar outro.', id_tipo,
        descricao, to_char(validade, 'DD/MM/YYYY');
    end if;
  else
    delete from dbo.transportadora_tarifa_generalidade g
     where g.sig_transportadora = transp and g.cod_tarifa = codigo and g.id_transportadora_gen_tipo = id_tipo
       and g.vigencia = validade and (valor is null or g.vl_generalidade = valor);
    if not found then
      raise exception 'Generalidade não cadastrada nesta tarifa (excluída ou alterada por outro usuário).';
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('TRD', tipo, transp, codigo, 'GEN', 'GEN', validade);
end;
$$;
