-- STORED_IAE_GENERALIDADE_TIPO_VALOR: the typed extra values of a surcharge set (tables in
-- 390_generalidade_tipo.sql). "I" gives the set a value of a type, "E" removes the set's value
-- of a type. A type the set has already valued is refused ("I" never replaces a value); "E"
-- removes the value only while it is still the one the clerk saw (`vl_generalidade`, when
-- given). The values belong to the set, not to one validity: `dt_vigencia`, the validity the
-- clerk was on, only dates the change-log row (kind "GEN", with the reason the session holds).
-- Answers in `retmsg` what was done.
create function dbo.stored_iae_generalidade_tipo_valor(
  tipo varchar(1), sig_generalidade varchar(3), mod_generalidade integer, dt_vigencia date,
  id_gen_tipo integer, vl_generalidade numeric(19,4), inout retmsg varchar(255) default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidade_tipo_valor.sig_generalidade));
  numero integer := stored_iae_generalidade_tipo_valor.mod_generalidade;
  tipo_valor integer := stored_iae_generalidade_tipo_valor.id_gen_tipo;
  valor numeric(19,4) := stored_iae_generalidade_tipo_valor.vl_generalidade;
  descricao varchar(60);
begin
  if tipo is null or tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform 1 from dbo.generalidade g where g.sig_grupocliente = grupo and g.sequencia = numero for share;
  if not found then
    raise exception 'Generalidade não cadastrada.';
  end if;
  if tipo_valor is null then
    raise exception 'Informe o Tipo do valor.';
  end if;
  select t.ds_gen_tipo into descricao from dbo.generalidade_tipo t where t.id_gen_tipo = tipo_valor;
  if not found then
    raise exception 'Tipo de valor % não cadastrado.', tipo_valor;
  end if;

  if tipo = 'I' then
    if valor is null then
      raise exception 'Valor inválido!';
    end if;
    insert into dbo.generalidade_tipo_valor (sig_generalidade, mod_generalidade, id_gen_tipo, vl_generalidade, usuario)
    values (grupo, numero, tipo_valor, valor, left(dbo.getusuariosessao(), 15))
    on conflict do nothing;
    if not found then
      raise exception 'O tipo % - % já tem valor nesta generalidade; exclua-o antes de informar outro.',
        tipo_valor, descricao;
    end if;
    retmsg := 'Valor incluído.';
  else
    delete from dbo.generalidade_tipo_valor v
     where v.sig_generalidade = grupo and v.mod_generalidade = numero and v.id_gen_tipo = tipo_valor
       and (valor is null or v.vl_generalidade = valor);
    if not found then
      raise exception 'Valor do tipo % - % não cadastrado nesta generalidade (excluído ou alterado por outro usuário).',
        tipo_valor, descricao;
    end if;
    retmsg := 'Valor excluído.';
  end if;
  perform tarifario.registra_alteracao_tarifario('GEN', 'A', grupo, numero, 'GEN', 'GEN', dt_vigencia);
end;
$$;
