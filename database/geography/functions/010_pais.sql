-- Record procedure of the countries: tipo "I" inserts, "A" changes the description, "E"
-- deletes; retornasig gives back the key of the country saved.
create function dbo.stored_iae_pais(tipo varchar(1), sigla varchar(3), descricao varchar(50),
                                    inout retornasig varchar(3) default null)
language plpgsql as $$
declare
  chave varchar(3) := upper(btrim(stored_iae_pais.sigla));
  texto varchar(50) := btrim(stored_iae_pais.descricao);
begin
  if coalesce(chave, '') = '' then
    raise exception 'Sigla do País não informada.';
  end if;
  if stored_iae_pais.tipo in ('I', 'A') and coalesce(texto, '') = '' then
    raise exception 'Descrição do País não informada.';
  end if;

  if stored_iae_pais.tipo = 'I' then
    if exists (select 1 from dbo.pais p where upper(p.sigla) = chave) then
      raise exception 'País % já cadastrado.', chave;
    end if;
    insert into dbo.pais (sigla, descricao) values (chave, texto);
  elsif stored_iae_pais.tipo = 'A' then
    update dbo.pais p set descricao = texto where upper(p.sigla) = chave;
    if not found then
      raise exception 'País % não cadastrado.', chave;
    end if;
  elsif stored_iae_pais.tipo = 'E' then
    delete from dbo.pais p where upper(p.sigla) = chave;
    if not found then
      raise exception 'País % não cadastrado.', chave;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_pais.tipo;
  end if;
  retornasig := chave;
end;
$$;
