-- The data sources a client's return-file model may read: the views of this schema, and only
-- they, are listed by dbo.view_objetos and reachable from a model.
create schema if not exists oen;
